#pragma once
// Captions of push buttons, check boxes and radio buttons through the graphics layer, in the
// control's font: its family, its size in pixels and its style. A family lookup costs more than
// the drawing, so each font is made once and kept.
#include "gfx/gfx.h"

#include <QFont>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QRectF;

namespace lorvane::skin {

class CaptionFonts final {
public:
    // The graphics-layer font for `font`; the generic sans serif at the same size and style when
    // the family is not installed; nullptr when not even that can be made.
    const gfx::GfxFont *font_for(const QFont &font);

private:
    std::vector<std::pair<QFont, std::unique_ptr<gfx::GfxFont>>> fonts_;
};

struct CaptionLook {
    gfx::Argb colour = 0xFF000000;
    bool centred = true;      // both ways; otherwise at the left, centred top to bottom
    bool show_hotkeys = true; // "&x" underlines x; otherwise the marker is only dropped
};

void draw_caption(gfx::GfxGraphics &graphics, const gfx::GfxFont &font, const QString &text, const QRectF &layout,
                  const CaptionLook &look);

} // namespace lorvane::skin
