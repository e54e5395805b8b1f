#pragma once
// The rounded shapes of the skin's drawing (corner n clamped to 1..100), as graphics-layer paths.
#include "gfx/gfx.h"

#include <QRegion>

namespace lorvane::skin {

// The closed path of four quarter-ellipse arcs.
void rounded_rectangle(gfx::GfxPath &path, float x, float y, float width, float height, float corner);
// Open at the bottom, rounded at both top corners.
void rounded_top(gfx::GfxPath &path, float x, float y, float width, float height, float corner);
// Open at the bottom, rounded at the top-right corner only.
void rounded_top_right(gfx::GfxPath &path, float x, float y, float width, float height, float corner);

// The window's region: the pixels of (0, 0, width, height) inside corners of 5 x 5 ellipses,
// as CreateRoundRectRgn(0, 0, width + 1, height + 1, 5, 5) covers them.
QRegion window_region(int width, int height);

// Colours as the graphics layer takes them.
constexpr gfx::Argb argb(int alpha, int red, int green, int blue)
{
    return (static_cast<gfx::Argb>(alpha & 0xFF) << 24) | (static_cast<gfx::Argb>(red & 0xFF) << 16) |
           (static_cast<gfx::Argb>(green & 0xFF) << 8) | static_cast<gfx::Argb>(blue & 0xFF);
}
constexpr gfx::Argb with_alpha(gfx::Argb colour, int alpha)
{
    return (colour & 0x00FFFFFFU) | (static_cast<gfx::Argb>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha)) << 24);
}

// Fills `path` (or strokes it with a 1-pixel pen) with a vertical gradient over `box`.
void fill_vertical(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, const gfx::GfxRectF &box, gfx::Argb top,
                   gfx::Argb bottom);
void stroke_vertical(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, const gfx::GfxRectF &box, gfx::Argb top,
                     gfx::Argb bottom);
void stroke_solid(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, gfx::Argb colour, float width = 1.0F);
void fill_solid(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, gfx::Argb colour);

} // namespace lorvane::skin
