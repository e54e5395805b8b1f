// GfxPath text: the glyph outlines of a text added as figures.
#include "gfx/gfx_path.h"

#include "gfx/gfx_font.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_string_format.h"

#include <QFontMetricsF>

namespace lorvane::gfx {

// Lays the text on one line at the top of layout, reading only the format's horizontal alignment,
// and appends the glyph outlines after the existing figures.
bool GfxPath::add_text(const QString &text, const GfxFontFamily &family, std::int32_t style, float em_size,
                       const GfxRectF &layout, const GfxStringFormat *format)
{
    if (!native_ || !family.native_handle() || em_size <= 0) {
        return invalid();
    }
    GfxFontData font_data{family.native_handle()->name, em_size, style, GfxUnit::Pixel};
    // Glyph outlines come out at the em in pixels: ask for a 72 dpi font so points are pixels.
    const QFont font = font_data.qt_font(em_size, 72);
    const QFontMetricsF metrics(font);
    double x = layout.x;
    // Alignment needs a positive layout width: with width 100 and a text advance of 40, Center
    // shifts x by 30 and Far by 60; text wider than the layout shifts left.
    if (format != nullptr && format->native_handle() != nullptr && layout.width > 0) {
        const double advance = metrics.horizontalAdvance(text);
        if (format->native_handle()->align == StringAlignment::Center) {
            x += (layout.width - advance) / 2;
        } else if (format->native_handle()->align == StringAlignment::Far) {
            x += layout.width - advance;
        }
    }
    QPainterPath glyphs;
    // The baseline sits one ascent below layout.y, so the tops of the tallest glyphs meet the top
    // of layout.
    glyphs.addText(QPointF(x, layout.y + metrics.ascent()), font, text);
    GfxPathData added;
    // Qt's path is converted in a temporary so the existing points are only appended to, never
    // rewritten.
    added.assign(glyphs);
    for (std::size_t i = 0; i < added.points.size(); ++i) {
        native_->points.push_back(added.points[i]);
        native_->types.push_back(added.types[i]);
    }
    // The next shape starts its own figure instead of joining the last glyph outline.
    native_->new_figure = true;
    return ok();
}

bool GfxPath::add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                         const GfxRectF &layout, const GfxStringFormat *format)
{
    // Decodes GBK bytes to a QString; the UTF-16 forms decode UTF-16LE bytes the same way.
    return add_text(text_from_gbk(gbk), family, style, em_size, layout, format);
}

bool GfxPath::add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                               const GfxRectF &layout, const GfxStringFormat *format)
{
    return add_text(text_from_utf16(utf16), family, style, em_size, layout, format);
}

bool GfxPath::add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                         const GfxRect &layout, const GfxStringFormat *format)
{
    // Integer layouts are converted to float rectangles before the shared path.
    return add_text(text_from_gbk(gbk), family, style, em_size, gfx_rect(qt_rect(layout)), format);
}

bool GfxPath::add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                               const GfxRect &layout, const GfxStringFormat *format)
{
    return add_text(text_from_utf16(utf16), family, style, em_size, gfx_rect(qt_rect(layout)), format);
}

} // namespace lorvane::gfx
