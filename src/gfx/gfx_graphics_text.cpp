// GfxGraphics text: one layout routine (QTextLayout) behind drawing, measuring and the
// measurable character ranges, so the three agree on where every character is.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_font.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_string_format.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lorvane::gfx {
namespace {

// Result of lay_out, shared by drawing, measuring and range measuring. It owns the QTextLayout, so
// its lines stay readable for as long as this value lives.
struct LaidOut {
    std::unique_ptr<QTextLayout> layout;
    QString shown;                // the text without hotkey markers
    std::vector<int> shown_index; // original index → index in `shown` (its size + 1 entries)
    QRectF bounds;                // of the lines laid out
    int characters = 0;           // characters of the original text fitted
    int lines = 0;
    bool clip = false;
};

double factor_of(StringAlignment a)
{
    return a == StringAlignment::Center ? 0.5 : (a == StringAlignment::Far ? 1.0 : 0.0);
}

LaidOut lay_out(const GfxGraphicsData &g, const QString &text, const GfxFontData &font_data, const QRectF &rect,
                const GfxStringFormatData &format)
{
    LaidOut out;
    // "&x" marks a hotkey: the marker is dropped (and x underlined when shown); "&&" is one '&'.
    int underline = -1;
    // For "a&bc" with hotkeys on, shown becomes "abc" and shown_index [0,1,1,2,3]. The marker and
    // the letter after it map to one shown index. The extra last entry lets a range ending at the
    // text's end be looked up.
    out.shown_index.assign(static_cast<std::size_t>(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.shown_index[static_cast<std::size_t>(i)] = static_cast<int>(out.shown.size());
        // A '&' as the last character has no next one, so it stays in the text as itself.
        if (format.hotkey != HotkeyPrefix::None && text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            out.shown_index[static_cast<std::size_t>(i)] = static_cast<int>(out.shown.size());
            // Only the first hotkey is underlined. For a prefix other than None and Show, the
            // marker is dropped without an underline.
            if (text[i] != QLatin1Char('&') && underline < 0 && format.hotkey == HotkeyPrefix::Show) {
                underline = static_cast<int>(out.shown.size());
            }
        }
        out.shown.append(text[i]);
    }
    out.shown_index.back() = static_cast<int>(out.shown.size());

    // The em in page units: fonts in a fixed unit keep their size whatever the page scale.
    const double per_page = unit_pixels(g.page_unit, g.dpi_y()) * g.page_scale;
    // A World font size is already in page units and is used as is.
    const double em = font_data.unit == GfxUnit::World ? font_data.size : font_data.em_pixels(g.dpi_y()) / per_page;
    const QFont font = font_data.qt_font(em, g.dpi_y());

    // A zero-width rectangle means no wrapping, even without NoWrap.
    const bool wrap = (format.flags & kStringFormatFlagsNoWrap) == 0 && rect.width() > 0;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection((format.flags & kStringFormatFlagsDirectionRightToLeft) != 0 ? Qt::RightToLeft
                                                                                         : Qt::LeftToRight);
    if (!format.tab_stops.empty()) {
        QList<QTextOption::Tab> tabs;
        // Tab stops add up from first_tab_offset: an offset of 10 with steps 20 and 30 gives left
        // tabs at 30 and 60.
        double at = format.first_tab_offset;
        for (const float step : format.tab_stops) {
            at += step;
            tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
        }
        option.setTabs(tabs);
    }
    QString shown = out.shown;
    // QChar::LineSeparator makes QTextLayout break the line there. It swaps one character for one,
    // so shown_index still matches the layout's positions.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.layout = std::make_unique<QTextLayout>(shown, font, g.target);
    out.layout->setTextOption(option);
    if (underline >= 0) {
        QTextLayout::FormatRange range;
        range.start = underline;
        range.length = 1;
        range.format.setFontUnderline(true);
        out.layout->setFormats({range});
    }
    out.layout->beginLayout();
    double height = 0;
    const bool line_limit = (format.flags & kStringFormatFlagsLineLimit) != 0;
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) {
            break;
        }
        if (wrap) {
            line.setLineWidth(rect.width());
        } else {
            // Laid out now (not at endLayout), so that its height counts for the alignment.
            line.setNumColumns(std::numeric_limits<int>::max());
        }
        const bool beyond = rect.height() > 0 && height + line.height() > rect.height() + 1e-6;
        if (beyond && (line_limit || height >= rect.height())) {
            // Lines wholly below the rectangle are not laid out; with LineLimit not even
            // one that would show only in part.
            break;
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
        ++out.lines;
    }
    out.layout->endLayout();

    // Place the lines by the alignments.
    const double h_factor = factor_of(format.align);
    const double v_factor = factor_of(format.line_align);
    // A positive height aligns the block within the rectangle; otherwise it is placed around
    // rect.y(). Centering 36 units of text in a height of 30 gives top = y - 3.
    const double top =
        rect.height() > 0 ? rect.y() + (rect.height() - height) * v_factor : rect.y() - height * v_factor;
    int fitted = 0;
    for (int i = 0; i < out.lines; ++i) {
        QTextLine line = out.layout->lineAt(i);
        const double w = line.naturalTextWidth();
        const double x = rect.width() > 0 ? rect.x() + (rect.width() - w) * h_factor : rect.x() - w * h_factor;
        const QPointF at(x, top + line.y());
        line.setPosition(at);
        out.bounds = out.bounds.united(QRectF(at, QSizeF(w, line.height())));
        // After the loop, fitted is the shown index just past the last laid-out line.
        fitted = line.textStart() + line.textLength();
    }
    // Count characters of the original text (markers included) up to the last fitted one.
    for (std::size_t i = 0; i < out.shown_index.size(); ++i) {
        // In "a&bc", if only "ab" fit then fitted is 2. The last index with shown_index <= 2 is 3,
        // so 3 characters ("a&b") are counted.
        if (out.shown_index[i] <= fitted) {
            out.characters = static_cast<int>(i);
        }
    }
    out.characters = std::min(out.characters, static_cast<int>(text.size()));
    // Clipping needs both a positive width and a positive height.
    out.clip = (format.flags & kStringFormatFlagsNoClip) == 0 && rect.width() > 0 && rect.height() > 0;
    return out;
}

const GfxStringFormatData &format_of(const GfxStringFormat *format)
{
    static const GfxStringFormatData plain;
    // A null format, or one without data, lays out with a default-constructed format.
    return format != nullptr && format->native_handle() != nullptr ? *format->native_handle() : plain;
}

} // namespace

bool GfxGraphics::draw_text(const QString &text, const GfxFont &font, const GfxRectF &layout,
                            const GfxStringFormat *format, const GfxBrush &brush)
{
    // A null format pointer is allowed and means the default format, but a format object without
    // data is an error.
    if (!usable() || font.native_handle() == nullptr || brush.native_handle() == nullptr ||
        (format != nullptr && format->native_handle() == nullptr)) {
        return invalid();
    }
    const QRectF rect = qt_rect(layout);
    LaidOut laid = lay_out(*native_, text, *font.native_handle(), rect, format_of(format));
    QPainter &painter = native_->painter;
    painter.save();
    if (laid.clip) {
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    // The painter draws text with its pen, so the brush is carried in a zero-width pen; gradient
    // or texture brushes can then paint glyphs.
    painter.setPen(QPen(brush.native_handle()->qt_brush(), 0));
    // Origin (0,0), because lay_out has already put each line at its final page position.
    laid.layout->draw(&painter, QPointF(0, 0));
    painter.restore();
    return ok();
}

bool GfxGraphics::draw_string(std::string_view gbk, const GfxFont &font, const GfxRectF &layout,
                              const GfxStringFormat *format, const GfxBrush &brush)
{
    return draw_text(text_from_gbk(gbk), font, layout, format, brush);
}

bool GfxGraphics::draw_string_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                                    const GfxStringFormat *format, const GfxBrush &brush)
{
    return draw_text(text_from_utf16(utf16), font, layout, format, brush);
}

bool GfxGraphics::measure_text(const QString &text, const GfxFont &font, const GfxRectF &layout,
                               const GfxStringFormat *format, GfxRectF &bounding_box, std::int32_t *codepoints_fitted,
                               std::int32_t *lines_filled) const
{
    if (!usable() || font.native_handle() == nullptr || (format != nullptr && format->native_handle() == nullptr)) {
        return invalid();
    }
    const LaidOut laid = lay_out(*native_, text, *font.native_handle(), qt_rect(layout), format_of(format));
    // The box is the union of the laid-out lines and is not clipped to the layout rectangle.
    bounding_box = gfx_rect(laid.bounds);
    if (codepoints_fitted != nullptr) {
        *codepoints_fitted = laid.characters;
    }
    if (lines_filled != nullptr) {
        *lines_filled = laid.lines;
    }
    return ok();
}

bool GfxGraphics::measure_string(std::string_view gbk, const GfxFont &font, const GfxRectF &layout,
                                 const GfxStringFormat *format, GfxRectF &bounding_box, std::int32_t *codepoints_fitted,
                                 std::int32_t *lines_filled) const
{
    return measure_text(text_from_gbk(gbk), font, layout, format, bounding_box, codepoints_fitted, lines_filled);
}

bool GfxGraphics::measure_string_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                                       const GfxStringFormat *format, GfxRectF &bounding_box,
                                       std::int32_t *codepoints_fitted, std::int32_t *lines_filled) const
{
    return measure_text(text_from_utf16(utf16), font, layout, format, bounding_box, codepoints_fitted, lines_filled);
}

bool GfxGraphics::measure_ranges(const QString &text, const GfxFont &font, const GfxRectF &layout,
                                 const GfxStringFormat &format, std::int32_t count,
                                 std::vector<std::unique_ptr<GfxRegion>> &regions) const
{
    if (count < 1) {
        return invalid();
    }
    const GfxStringFormatData *f = format.native_handle();
    if (!usable() || font.native_handle() == nullptr || f == nullptr ||
        static_cast<std::size_t>(count) < f->ranges.size()) {
        return invalid();
    }
    const LaidOut laid = lay_out(*native_, text, *font.native_handle(), qt_rect(layout), *f);
    const auto total = static_cast<int>(text.size());
    // Regions are built in a local vector and moved into regions only at the end, so a bad range
    // leaves the caller's vector untouched.
    std::vector<std::unique_ptr<GfxRegion>> made;
    for (std::int32_t r = 0; r < count; ++r) {
        auto data = std::make_unique<GfxRegionData>();
        // Each region is marked not infinite, so its path alone describes it.
        data->infinite = false;
        if (static_cast<std::size_t>(r) < f->ranges.size()) {
            const CharacterRange range = f->ranges[static_cast<std::size_t>(r)];
            // After this check, first and first + length both index within shown_index's size + 1
            // entries.
            if (range.first < 0 || range.first + range.length > total || range.length < 0) {
                return invalid();
            }
            const int from = laid.shown_index[static_cast<std::size_t>(range.first)];
            const int to = laid.shown_index[static_cast<std::size_t>(range.first + range.length)];
            for (int i = 0; i < laid.lines && from < to; ++i) {
                const QTextLine line = laid.layout->lineAt(i);
                const int a = std::max(from, line.textStart());
                const int b = std::min(to, line.textStart() + line.textLength());
                if (a >= b) {
                    continue;
                }
                // cursorToX counts from the layout origin, the line's position included.
                const double x1 = line.cursorToX(a);
                const double x2 = line.cursorToX(b);
                // min and abs keep the width positive when x2 lies left of x1, as in right-to-left
                // text.
                QRectF piece(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
                if (laid.clip) {
                    piece = piece.intersected(qt_rect(layout));
                }
                data->path.addRect(piece);
            }
            // simplified merges the per-line rectangles into one outline.
            data->path = data->path.simplified();
        }
        made.push_back(std::make_unique<GfxRegion>());
        made.back()->attach_native_handle(std::move(data));
    }
    regions = std::move(made);
    return ok();
}

bool GfxGraphics::measure_character_ranges(std::string_view gbk, const GfxFont &font, const GfxRectF &layout,
                                           const GfxStringFormat &format, std::int32_t count,
                                           std::vector<std::unique_ptr<GfxRegion>> &regions) const
{
    // The GBK and UTF-16 entry points only convert the text; layout and checks are shared through
    // measure_ranges.
    return measure_ranges(text_from_gbk(gbk), font, layout, format, count, regions);
}

bool GfxGraphics::measure_character_ranges_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                                                 const GfxStringFormat &format, std::int32_t count,
                                                 std::vector<std::unique_ptr<GfxRegion>> &regions) const
{
    return measure_ranges(text_from_utf16(utf16), font, layout, format, count, regions);
}

} // namespace lorvane::gfx
