#pragma once
// The graphics object layer in one include: GDI+'s wrapper classes over QPainter.
//
//   GfxGraphics                 drawing on a GfxImage or a QImage (transforms, clip, text, images)
//   GfxPath, GfxRegion          figures and areas
//   GfxSolidBrush, GfxLinearGradientBrush, GfxPathGradientBrush, GfxPen
//   GfxFont, GfxFontFamily, GfxFontCollection, GfxStringFormat
//   GfxImage, GfxBitmap         pictures, encoders by format GUID text, pixels
//   GfxMemoryStream, GfxToolTip helpers that are not GDI+
//
// Every call leaves its status in GfxLastStatus (GDI+ numbers, per thread); a wrapper owns its
// object, is never copied, and its delete returns false when it holds none.
#include "gfx/gfx_brush.h"
#include "gfx/gfx_font.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_memory_stream.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_string_format.h"
#include "gfx/gfx_tooltip.h"
#include "gfx/gfx_types.h"
