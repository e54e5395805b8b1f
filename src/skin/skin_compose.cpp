// Composition of a themed window into its back buffer, the title and the caption buttons.
#include "skin/skin_engine.h"
#include "skin/skin_shapes.h"
#include "text/encoding.h"

#include <QPainter>

#include <cstring>

namespace lorvane::skin {
namespace {

constexpr gfx::Argb kMagenta = 0xFFFF00FFU;
constexpr gfx::Argb kTransparent = 0x00000000U;
constexpr gfx::Argb kWhite = 0xFFFFFFFFU;
constexpr gfx::Argb kBlack = 0xFF000000U;
constexpr gfx::Argb kRed = 0xFFFF0000U;

// The title box: right of the icon, left of the buttons.
QRect title_box(const SkinWindow &record)
{
    const int width = record.caption.client_width - record.caption.strip.strip_width - 10 - 2 * kBorderWidth;
    return {kBorderWidth + 6, kBorderWidth + 5, qMax(width, 0), 32};
}

// Everything the title draws: the icon at (9, 5) and the text moved 20 right in its box, with
// the halo's pixel around it.
QRect title_area(const SkinWindow &record)
{
    const QRect box = title_box(record);
    return {8, 5, box.width() + 22, box.y() + box.height() + 1 - 5};
}

bool make_title_font(gfx::GfxFont &font, const SkinWindow &record)
{
    const std::int32_t style = record.title_bold ? gfx::FontStyleBold : gfx::FontStyleRegular;
    if (font.create(utf8_to_gbk(record.title_font.toStdString()), static_cast<float>(record.title_size), style,
                    gfx::GfxUnit::Pixel)) {
        return true;
    }
    // Without the family (no substitution installed) the title still shows in the sans serif.
    gfx::GfxFontFamily family;
    return family.create_generic_sans_serif() &&
           font.create(family, static_cast<float>(record.title_size), style, gfx::GfxUnit::Pixel);
}

} // namespace

void SkinEngine::set_window_mask(SkinWindow &record)
{
    QWidget *const window = record.window.data();
    if (window == nullptr) {
        return;
    }
    const QSize size = window->size();
    if (record.mask_size == size) {
        return;
    }
    record.mask_size = size;
    window->setMask(window_region(size.width(), size.height()));
}

void SkinEngine::restore_from_cache(SkinWindow &record, const QRect &area) const
{
    const QRect piece = area.intersected(record.caption_cache.rect()).intersected(record.back_buffer.rect());
    if (piece.isEmpty()) {
        return;
    }
    const int bytes = piece.width() * 4;
    for (int y = piece.top(); y <= piece.bottom(); ++y) {
        std::memcpy(record.back_buffer.scanLine(y) + piece.left() * 4,
                    record.caption_cache.constScanLine(y) + piece.left() * 4, static_cast<std::size_t>(bytes));
    }
}

const gfx::GfxImage *SkinEngine::background_layer(SkinWindow &record) const
{
    // Step 3 of a composition (magenta, the rounded clip, the colour, the picture by placement,
    // the gloss) depends on the size and the background settings only: made once for them, a
    // composition copies it.
    const QSize size(record.caption.client_width, record.caption.client_height);
    if (!record.background_layer || record.background_size != size ||
        record.background_generation != picture_generation_) {
        auto layer = std::make_unique<gfx::GfxBitmap>();
        if (size.isEmpty() || !layer->create(size.width(), size.height(), gfx::kPixelFormat32bppPARGB)) {
            return nullptr;
        }
        gfx::GfxGraphics graphics;
        graphics.create(*layer);
        graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        graphics.set_interpolation_mode(gfx::InterpolationMode::HighQualityBilinear);
        graphics.clear(kMagenta);
        gfx::GfxPath clip;
        rounded_rectangle(clip, 0.0F, 0.0F, static_cast<float>(size.width()), static_cast<float>(size.height()), 4.0F);
        graphics.set_clip(clip);
        draw_background(graphics, record);
        graphics.delete_object();
        record.background_layer = std::move(layer);
        record.background_size = size;
        record.background_generation = picture_generation_;
    }
    return record.background_layer.get();
}

void SkinEngine::draw_background(gfx::GfxGraphics &graphics, SkinWindow &record) const
{
    const auto w = static_cast<float>(record.caption.client_width);
    const auto h = static_cast<float>(record.caption.client_height);
    gfx::GfxSolidBrush fill;
    fill.create(to_argb(settings_.background, 255, false));
    graphics.fill_rectangle(fill, 0.0F, 0.0F, w, h);
    if (picture_loaded_) {
        const auto pw = static_cast<float>(picture_.width());
        const auto ph = static_cast<float>(picture_.height());
        switch (settings_.placement) {
        case Placement::TopLeft:
        case Placement::NaturalTopLeft:
            graphics.draw_image(picture_, 0.0F, 0.0F, pw, ph);
            break;
        case Placement::TopRight:
            graphics.draw_image(picture_, w - pw, 0.0F, pw, ph);
            break;
        case Placement::Centred:
            graphics.draw_image(picture_, (w - pw) / 2, (h - ph) / 2, pw, ph);
            break;
        case Placement::Stretched:
            graphics.draw_image(picture_, 0.0F, 0.0F, w, h);
            break;
        }
    }
    if (record.caption_gloss) {
        gfx::GfxPath band;
        band.create();
        band.add_rectangle(gfx::GfxRectF{0.0F, 0.0F, w, static_cast<float>(record.caption.caption_height)});
        fill_vertical(graphics, band, {0.0F, 0.0F, w, static_cast<float>(record.caption.caption_height)},
                      with_alpha(kWhite, 150), kTransparent);
    }
}

void SkinEngine::draw_frame(gfx::GfxGraphics &graphics, SkinWindow &record) const
{
    // The strokes depend on the size only: drawn once per size on a transparent layer, which a
    // composition lays over the picture in one step.
    const QSize size(record.caption.client_width, record.caption.client_height);
    if (!record.frame_layer || record.frame_size != size) {
        auto layer = std::make_unique<gfx::GfxBitmap>();
        if (size.isEmpty() || !layer->create(size.width(), size.height(), gfx::kPixelFormat32bppPARGB)) {
            return;
        }
        gfx::GfxGraphics layer_graphics;
        layer_graphics.create(*layer);
        layer_graphics.clear(kTransparent);
        layer_graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        stroke_frame(layer_graphics, record);
        layer_graphics.delete_object();
        record.frame_layer = std::move(layer);
        record.frame_size = size;
    }
    graphics.draw_image(*record.frame_layer, 0.0F, 0.0F);
}

void SkinEngine::stroke_frame(gfx::GfxGraphics &graphics, const SkinWindow &record) const
{
    const auto w = static_cast<float>(record.caption.client_width);
    const auto h = static_cast<float>(record.caption.client_height);
    gfx::GfxPath outer;
    rounded_rectangle(outer, 0.0F, 0.0F, w - 1, h - 1, 7.0F);
    stroke_solid(graphics, outer, argb(180, 0, 0, 0));
    gfx::GfxPath inner;
    rounded_rectangle(inner, 1.0F, 1.0F, w - 3, h - 3, 6.0F);
    stroke_solid(graphics, inner, argb(180, 255, 255, 255));
}

void SkinEngine::compose_window(int id)
{
    SkinWindow *record = windows_.find(id);
    QWidget *const widget = record != nullptr ? record->window.data() : nullptr;
    if (widget == nullptr) {
        return;
    }
    QWidget &window = *widget;
    record->caption.client_width = window.width();
    record->caption.client_height = window.height();
    set_window_mask(*record);
    if (record->back_buffer.size() != window.size()) {
        record->back_buffer = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
    }
    const int w = window.width();
    {
        gfx::GfxGraphics graphics;
        graphics.create(record->back_buffer);
        graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        if (const gfx::GfxImage *background = background_layer(*record)) {
            graphics.set_compositing_mode(gfx::CompositingMode::SourceCopy);
            graphics.draw_image(*background, 0.0F, 0.0F);
            graphics.set_compositing_mode(gfx::CompositingMode::SourceOver);
        } else {
            graphics.clear(kMagenta);
        }
        if (record->caption.has_caption) {
            draw_frame(graphics, *record);
        }
    }
    if (record->caption.has_caption) {
        record->caption_cache = record->back_buffer.copy(0, 0, w, record->caption.caption_height);
        gfx::GfxGraphics graphics;
        graphics.create(record->back_buffer);
        graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        if (record->show_title) {
            draw_title_on(graphics, *record, record->window->windowTitle());
        }
        for (std::size_t i = 0; i < record->caption.strip.buttons.size(); ++i) {
            draw_caption_button_on(graphics, *record, static_cast<int>(i) + 1, false, 0);
        }
    }
    record->dirty = false;
    ++record->full_compositions;
}

void SkinEngine::draw_title(int id, bool compose_only, const std::optional<QString> &title)
{
    SkinWindow *record = windows_.find(id);
    if (record == nullptr || !record->window || record->back_buffer.isNull()) {
        return;
    }
    if (!compose_only) {
        restore_from_cache(*record, title_area(*record));
    }
    {
        gfx::GfxGraphics graphics;
        graphics.create(record->back_buffer);
        graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        draw_title_on(graphics, *record, title.value_or(record->window->windowTitle()));
    }
    if (!compose_only) {
        record->window->update(title_area(*record));
    }
}

void SkinEngine::draw_title_on(gfx::GfxGraphics &graphics, SkinWindow &record, const QString &text) const
{
    // Icon, halo and title are drawn once per text and width on a transparent layer; a
    // composition lays the layer over the band in one step.
    const QRect area = title_area(record);
    if (!record.title_layer || record.title_layer_text != text || record.title_layer_size != area.size()) {
        auto layer = std::make_unique<gfx::GfxBitmap>();
        if (area.isEmpty() || !layer->create(area.width(), area.height(), gfx::kPixelFormat32bppPARGB)) {
            return;
        }
        gfx::GfxGraphics layer_graphics;
        layer_graphics.create(*layer);
        layer_graphics.clear(kTransparent);
        layer_graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        layer_graphics.translate_world_transform(static_cast<float>(-area.x()), static_cast<float>(-area.y()));
        draw_title_parts(layer_graphics, record, text);
        layer_graphics.delete_object();
        record.title_layer = std::move(layer);
        record.title_layer_text = text;
        record.title_layer_size = area.size();
    }
    graphics.draw_image(*record.title_layer, static_cast<float>(area.x()), static_cast<float>(area.y()));
}

void SkinEngine::draw_title_parts(gfx::GfxGraphics &graphics, SkinWindow &record, const QString &text) const
{
    const QRect box = title_box(record);
    if (icon_loaded_) {
        graphics.draw_image(icon_, 9.0F, 5.0F, 17.0F, 17.0F);
    }
    const std::string gbk = utf8_to_gbk(text.toStdString());
    // The font is looked up once per window: a family lookup costs more than the drawing.
    if (!record.title_font_object) {
        auto font = std::make_unique<gfx::GfxFont>();
        if (!make_title_font(*font, record)) {
            return;
        }
        record.title_font_object = std::move(font);
    }
    const gfx::GfxFont &font = *record.title_font_object;
    gfx::GfxStringFormat format;
    format.create();
    const gfx::GfxRectF layout{static_cast<float>(box.x() + 20), static_cast<float>(box.y()),
                               static_cast<float>(box.width()), static_cast<float>(box.height())};
    // The halo: four copies one pixel away, under the title itself.
    gfx::GfxSolidBrush halo;
    halo.create(to_argb(record.title_halo_colour, 150, true));
    constexpr float offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto &offset : offsets) {
        graphics.draw_string(gbk, font, {layout.x + offset[0], layout.y + offset[1], layout.width, layout.height},
                             &format, halo);
    }
    gfx::GfxSolidBrush ink;
    ink.create(to_argb(record.title_colour, 255, false));
    graphics.draw_string(gbk, font, layout, &format, ink);
}

void SkinEngine::draw_caption_button(int id, int position, bool compose_only, bool pressed, int alpha)
{
    SkinWindow *record = windows_.find(id);
    if (record == nullptr || !record->window || record->back_buffer.isNull() || position < 1 ||
        position > static_cast<int>(record->caption.strip.buttons.size())) {
        return;
    }
    gfx::GfxGraphics graphics;
    graphics.create(record->back_buffer);
    graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
    draw_caption_button_on(graphics, *record, position, pressed, alpha);
    graphics.delete_object();
    if (!compose_only) {
        const CaptionButton &button = record->caption.strip.buttons[static_cast<std::size_t>(position - 1)];
        record->window->update(
            QRect(button.rect.x - 3, record->caption.strip.strip_y, button.width + 5, button.height + 3));
    }
}

void SkinEngine::draw_caption_button_on(gfx::GfxGraphics &graphics, SkinWindow &record, int position, bool pressed,
                                        int alpha)
{
    const CaptionStrip &strip = record.caption.strip;
    const auto index = static_cast<std::size_t>(position - 1);
    const CaptionButton &button = strip.buttons[index];
    const auto x = static_cast<float>(button.rect.x - 1);
    const auto y = static_cast<float>(strip.strip_y + 1);
    const auto w = static_cast<float>(button.width);
    const auto h = static_cast<float>(button.height);
    const bool close = button.kind == CaptionButtonKind::Close;
    const gfx::GfxRectF box{x, y, w, h};

    // The area as composed; the separator left of it is included, so that redrawing it at
    // every fade step does not darken it.
    graphics.flush();
    restore_from_cache(record, QRect(button.rect.x - 2, strip.strip_y + 1, button.width + 3, button.height + 1));

    int picture = 0;
    switch (button.kind) {
    case CaptionButtonKind::Close:
        picture = 0;
        break;
    case CaptionButtonKind::Maximise:
        picture = record.caption.maximised ? 3 : 1;
        break;
    case CaptionButtonKind::Minimise:
        picture = 2;
        break;
    }

    if (pressed) {
        gfx::GfxPath shape;
        if (close) {
            rounded_top_right(shape, x, y, w, h, 5.0F);
            fill_vertical(graphics, shape, box, kRed, with_alpha(kWhite, 30));
        } else {
            shape.create();
            shape.add_rectangle(box);
            fill_vertical(graphics, shape, box, with_alpha(kBlack, 80), with_alpha(kWhite, 5));
        }
        graphics.draw_image(button_pictures_[picture], x, y, w - 1, h);
    } else {
        const int a = qBound(0, alpha, 255);
        if (a > 0) {
            gfx::GfxPath top;
            rounded_top(top, x, y, w, h, 1.0F);
            fill_vertical(graphics, top, box, with_alpha(kBlack, a / 5), kTransparent);
            gfx::GfxPath shape;
            if (close) {
                rounded_top_right(shape, x, y, w, h, 5.0F);
                fill_vertical(graphics, shape, box, with_alpha(kRed, a), kTransparent);
            } else {
                rounded_top(shape, x, y, w, h, 1.0F);
                fill_vertical(graphics, shape, box, to_argb(settings_.accent, a, true), kTransparent);
            }
            gfx::GfxPath upper;
            if (close) {
                rounded_top_right(upper, x, y, w, h * 0.8F, 5.0F);
            } else {
                rounded_top(upper, x, y, w, h * 0.8F, 1.0F);
            }
            stroke_vertical(graphics, upper, {x, y, w, h * 0.8F}, with_alpha(kWhite, static_cast<int>(a * 0.8)),
                            kTransparent);
        }
        gfx::GfxPath shine;
        shine.create();
        shine.add_rectangle(gfx::GfxRectF{x - 1, y, w + 1, h - 1});
        fill_vertical(graphics, shine, {x - 1, y, w + 1, h - 1}, with_alpha(kWhite, 50), with_alpha(kBlack, 0));
        graphics.draw_image(button_pictures_[picture], x, y, w, h);
    }

    // Separators: left of this button, and at the left edge of the next one.
    const auto line_top = static_cast<float>(strip.strip_y + 1);
    const auto line_bottom = static_cast<float>(strip.strip_y + kStripHeight - 4);
    auto separator = [&](float at, int separator_alpha) {
        gfx::GfxPath line;
        line.create();
        line.add_line(at, line_top, at, line_bottom);
        stroke_vertical(graphics, line, {at, line_top, 1.0F, line_bottom - line_top},
                        with_alpha(kBlack, separator_alpha), kTransparent);
    };
    separator(static_cast<float>(button.rect.x - 2), index == 0 ? 100 : 60);
    if (index + 1 < strip.buttons.size()) {
        separator(static_cast<float>(strip.buttons[index + 1].rect.x - 2), 60);
    }
}

} // namespace lorvane::skin
