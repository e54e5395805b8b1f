// Composition of a themed window into its back buffer, the title and the caption buttons.
// The back buffer, the caption cache and the layers hold device pixels (device_pixels.h); the
// drawing on them is scaled by the window's ratio, so every coordinate below is a logical one,
// as the layout gives it. Layers lie from the window's origin and are laid over the buffer
// pixel for pixel.
#include "gfx/gfx_native.h"
#include "gfx/gfx_pixel_formats.h"
#include "skin/device_pixels.h"
#include "skin/skin_engine.h"
#include "skin/skin_engine_shared.h"
#include "skin/skin_shapes.h"
#include "text/encoding.h"

#include <QPainter>
#include <QPainterPath>
#include <QWindow>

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

// Drawing in logical coordinates on device pixels.
void draw_logical(gfx::GfxGraphics &graphics, qreal ratio)
{
    graphics.reset_world_transform();
    graphics.scale_world_transform(static_cast<float>(ratio), static_cast<float>(ratio));
}

// A layer being drawn: its pixels and the graphics on them (ended before the pixels go).
struct NewLayer {
    std::unique_ptr<gfx::GfxBitmap> pixels;
    gfx::GfxGraphics graphics;
};

// A layer of `device` pixels cleared to `colour`, drawn on anti-aliased in logical
// coordinates; false when the size is empty or too large.
bool start_layer(NewLayer &layer, const QSize &device, qreal ratio, gfx::Argb colour)
{
    layer.pixels = std::make_unique<gfx::GfxBitmap>();
    if (device.isEmpty() || !layer.pixels->create(device.width(), device.height(), gfx::kPixelFormat32bppPARGB) ||
        !layer.graphics.create(*layer.pixels)) {
        return false;
    }
    layer.graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
    layer.graphics.clear(colour);
    draw_logical(layer.graphics, ratio);
    return true;
}

// The finished layer's pixels.
std::unique_ptr<gfx::GfxBitmap> finish_layer(NewLayer &layer)
{
    layer.graphics.delete_object();
    return std::move(layer.pixels);
}

// The logical extent of a window's device pixels: its size, or at a fractional ratio a
// fraction of a pixel more or less where Qt rounds the window's device size. The picture, the
// rounded clip and the frame span it, so that the frame lies on the window's last device row
// and column and no magenta of the clear shows there.
QSizeF covered(const QSize &device, qreal ratio)
{
    return QSizeF(device) / ratio;
}

// A layer over a buffer of the same ratio: pixel for pixel from the origin.
void lay_over(gfx::GfxGraphics &graphics, const gfx::GfxImage &layer)
{
    graphics.reset_world_transform();
    graphics.draw_image(layer, 0.0F, 0.0F);
}

// Everything a caption button draws: its hover or pressed face, the shine, the picture and the
// separator at its left.
QRect button_extent(const CaptionStrip &strip, std::size_t index)
{
    const CaptionButton &button = strip.buttons[index];
    return {button.rect.x - 2, strip.strip_y + 1, button.width + 3, button.height + 1};
}

// The repaint of device pixels: every logical pixel touching them, and one more each way, as
// Qt rounds a logical rectangle to the device by its own rule.
QRect repaint_area(const QRect &device, qreal ratio)
{
    return logical_cover(device, ratio).adjusted(-1, -1, 1, 1);
}

} // namespace

void SkinEngine::set_window_mask(SkinWindow &record)
{
    QWidget *const window = record.window.data();
    if (window == nullptr) {
        return;
    }
    const QSize size = window->size();
    if (record.mask_size == size && record.mask_ratio == record.ratio) {
        return;
    }
    const bool same_size = record.mask_size == size;
    record.mask_size = size;
    record.mask_ratio = record.ratio;
    const QRegion mask = window_region(size.width(), size.height());
    if (same_size) {
        // A new ratio: Qt keeps the widget's mask in logical pixels and skips an equal one, so
        // the native window is given it again, to map it at the ratio it now has.
        if (QWindow *handle = window->windowHandle()) {
            handle->setMask(mask);
        }
        return;
    }
    window->setMask(mask);
}

void SkinEngine::restore_from_cache(SkinWindow &record, const QRect &device) const
{
    const QRect piece = device.intersected(record.caption_cache.rect()).intersected(record.back_buffer.rect());
    if (piece.isEmpty()) {
        return;
    }
    const auto bytes = static_cast<std::size_t>(piece.width()) * 4;
    for (int y = piece.top(); y <= piece.bottom(); ++y) {
        std::memcpy(record.back_buffer.scanLine(y) + static_cast<std::ptrdiff_t>(piece.left()) * 4,
                    record.caption_cache.constScanLine(y) + static_cast<std::ptrdiff_t>(piece.left()) * 4, bytes);
    }
}

const gfx::GfxImage *SkinEngine::background_layer(SkinWindow &record) const
{
    // Step 3 of a composition (magenta, the rounded clip, the colour, the picture by placement,
    // the gloss) depends on the size and the background settings only: made once for them, a
    // composition copies it. The picture is stretched straight to the device pixels.
    const QSize size(record.caption.client_width, record.caption.client_height);
    if (!record.background_layer || record.background_size != size ||
        record.background_generation != picture_generation_) {
        const QSize device = device_size(size, record.ratio);
        NewLayer layer;
        if (!start_layer(layer, device, record.ratio, clear_colour(record))) {
            return nullptr;
        }
        layer.graphics.set_interpolation_mode(gfx::InterpolationMode::HighQualityBilinear);
        const QSizeF extent = covered(device, record.ratio);
        gfx::GfxPath clip;
        rounded_rectangle(clip, 0.0F, 0.0F, static_cast<float>(extent.width()), static_cast<float>(extent.height()),
                          4.0F);
        layer.graphics.set_clip(clip);
        draw_background(layer.graphics, record, extent);
        record.background_layer = finish_layer(layer);
        record.background_size = size;
        record.background_generation = picture_generation_;
    }
    return record.background_layer.get();
}

gfx::Argb SkinEngine::clear_colour(const SkinWindow &record) const
{
    // Magenta, which the mask cuts away exactly at a ratio of 1. At another ratio the mask's
    // logical steps leave a device pixel or two of a corner outside the picture's rounded clip:
    // those take the frame's colour over the background's, and read as the frame's corner.
    if (record.ratio == 1) {
        return kMagenta;
    }
    const gfx::Argb background = to_argb(settings_.background, 255, false);
    if (!record.caption.has_caption) {
        return background;
    }
    const auto under_frame = [&](int shift) {
        return static_cast<gfx::Argb>(((background >> shift) & 0xFFU) * (255 - 180) / 255) << shift;
    };
    return 0xFF000000U | under_frame(16) | under_frame(8) | under_frame(0);
}

void SkinEngine::draw_background(gfx::GfxGraphics &graphics, SkinWindow &record, const QSizeF &extent) const
{
    const auto w = static_cast<float>(extent.width());
    const auto h = static_cast<float>(extent.height());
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

const gfx::GfxImage *SkinEngine::frame_layer(SkinWindow &record) const
{
    // The strokes depend on the size only: drawn once per size on a transparent layer, which a
    // composition lays over the picture in one step.
    const QSize size(record.caption.client_width, record.caption.client_height);
    if (!record.frame_layer || record.frame_size != size) {
        const QSize device = device_size(size, record.ratio);
        NewLayer layer;
        if (!start_layer(layer, device, record.ratio, kTransparent)) {
            return nullptr;
        }
        stroke_frame(layer.graphics, covered(device, record.ratio));
        record.frame_layer = finish_layer(layer);
        record.frame_size = size;
    }
    return record.frame_layer.get();
}

void SkinEngine::stroke_frame(gfx::GfxGraphics &graphics, const QSizeF &extent) const
{
    const auto w = static_cast<float>(extent.width());
    const auto h = static_cast<float>(extent.height());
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
    if (const qreal ratio = device_ratio(window); ratio != record->ratio) {
        // Another screen's pixels: every layer is made again at the new ratio.
        record->ratio = ratio;
        record->background_layer.reset();
        record->frame_layer.reset();
        record->title_layer.reset();
    }
    set_window_mask(*record);
    const QSize device = device_size(window.size(), record->ratio);
    if (record->back_buffer.size() != device) {
        record->back_buffer = QImage(device, QImage::Format_ARGB32_Premultiplied);
    }
    if (record->back_buffer.isNull()) {
        return;
    }
    {
        gfx::GfxGraphics graphics;
        graphics.create(record->back_buffer);
        if (const gfx::GfxImage *background = background_layer(*record)) {
            graphics.set_compositing_mode(gfx::CompositingMode::SourceCopy);
            lay_over(graphics, *background);
            graphics.set_compositing_mode(gfx::CompositingMode::SourceOver);
        } else {
            graphics.clear(clear_colour(*record));
        }
        if (record->caption.has_caption) {
            if (const gfx::GfxImage *frame = frame_layer(*record)) {
                lay_over(graphics, *frame);
            }
        }
    }
    if (record->caption.has_caption) {
        const QSize band = device_size(QSize(window.width(), record->caption.caption_height), record->ratio);
        record->caption_cache = record->back_buffer.copy(0, 0, band.width(), band.height());
        if (record->show_title) {
            title_layer(*record, record->window->windowTitle());
        }
        record->button_looks.assign(record->caption.strip.buttons.size(), ButtonLook{});
        redraw_caption(*record, record->caption_cache.rect());
    }
    record->dirty = false;
    ++record->full_compositions;
}

void SkinEngine::redraw_caption(SkinWindow &record, const QRect &device) const
{
    // The band as cached, then the title and every caption button that reaches these pixels,
    // as each was last drawn, clipped to them: the pixels come out as a full composition would
    // give them, whatever their neighbours, and at a fractional ratio the device pixels a
    // button shares with its neighbour keep both.
    const QRect area = device.intersected(record.caption_cache.rect()).intersected(record.back_buffer.rect());
    if (area.isEmpty()) {
        return;
    }
    restore_from_cache(record, area);
    gfx::GfxGraphics graphics;
    graphics.create(record.back_buffer);
    graphics.set_clip(gfx::GfxRect{area.x(), area.y(), area.width(), area.height()});
    if (record.show_title && record.title_layer) {
        lay_over(graphics, *record.title_layer);
    }
    graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
    draw_logical(graphics, record.ratio);
    const CaptionStrip &strip = record.caption.strip;
    for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
        if (device_rect(button_extent(strip, i), record.ratio).intersects(area)) {
            draw_caption_button_on(graphics, record, static_cast<int>(i) + 1);
        }
    }
}

void SkinEngine::draw_title(int id, bool compose_only, const std::optional<QString> &title)
{
    SkinWindow *record = windows_.find(id);
    if (record == nullptr || !record->window || record->back_buffer.isNull()) {
        return;
    }
    const gfx::GfxImage *layer = title_layer(*record, title.value_or(record->window->windowTitle()));
    if (layer == nullptr) {
        return;
    }
    if (compose_only) {
        gfx::GfxGraphics graphics;
        graphics.create(record->back_buffer);
        lay_over(graphics, *layer);
        return;
    }
    const QRect device = device_rect(title_area(*record), record->ratio);
    redraw_caption(*record, device);
    record->window->update(repaint_area(device, record->ratio));
}

const gfx::GfxImage *SkinEngine::title_layer(SkinWindow &record, const QString &text) const
{
    // Icon, halo and title are drawn once per text and width on a transparent layer; a
    // composition lays the layer over the band in one step.
    const QRect area = title_area(record);
    const QSize size = device_size(QSize(area.x() + area.width(), area.y() + area.height()), record.ratio);
    if (!record.title_layer || record.title_layer_text != text || record.title_layer_size != size) {
        NewLayer layer;
        if (area.isEmpty() || !start_layer(layer, size, record.ratio, kTransparent)) {
            return nullptr;
        }
        // A long title stops where the caption buttons begin: they lie on the band as cached.
        layer.graphics.set_clip(gfx::GfxRectF{0.0F, 0.0F, static_cast<float>(record.caption.strip.strip_x),
                                              static_cast<float>(area.y() + area.height())});
        draw_title_parts(layer.graphics, record, text);
        record.title_layer = finish_layer(layer);
        record.title_layer_text = text;
        record.title_layer_size = size;
    }
    return record.title_layer.get();
}

const gfx::GfxImage *SkinEngine::icon_at(SkinWindow &record, int pixels) const
{
    if (icon_.isNull() || pixels <= 0) {
        return nullptr;
    }
    if (!record.icon || record.icon_pixels != pixels) {
        // Handed to the graphics layer as pixels: written as PNG and read back, as before, Qt
        // asked every image-format plugin whether it writes PNG, loading all of them.
        auto icon = std::make_unique<gfx::GfxBitmap>();
        if (!icon->create(pixels, pixels, gfx::kPixelFormat32bppARGB)) {
            return nullptr;
        }
        QImage &target = icon->native_handle()->image;
        target = icon_.pixmap(QSize(pixels, pixels), 1.0)
                     .toImage()
                     .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
        // The resolution a new bitmap has, so that it is drawn pixel for pixel.
        target.setDotsPerMeterX(gfx::kDotsPerMeter96);
        target.setDotsPerMeterY(gfx::kDotsPerMeter96);
        record.icon = std::move(icon);
        record.icon_pixels = pixels;
    }
    return record.icon.get();
}

void SkinEngine::draw_title_parts(gfx::GfxGraphics &graphics, SkinWindow &record, const QString &text) const
{
    const QRect box = title_box(record);
    // The icon's 17x17 at (9, 5) is made from the icon at the device pixels it covers and laid
    // on whole device pixels, pixel for pixel.
    const qreal ratio = record.ratio;
    if (const gfx::GfxImage *icon = icon_at(record, qRound(17 * ratio))) {
        graphics.reset_world_transform();
        graphics.draw_image(*icon, static_cast<std::int32_t>(qRound(9 * ratio)),
                            static_cast<std::int32_t>(qRound(5 * ratio)));
        draw_logical(graphics, ratio);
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
    record->button_looks.resize(record->caption.strip.buttons.size());
    record->button_looks[static_cast<std::size_t>(position - 1)] = {pressed, alpha};
    const QRect device =
        device_rect(button_extent(record->caption.strip, static_cast<std::size_t>(position - 1)), record->ratio);
    redraw_caption(*record, device);
    if (!compose_only) {
        record->window->update(repaint_area(device, record->ratio));
    }
}

void SkinEngine::draw_caption_button_on(gfx::GfxGraphics &graphics, SkinWindow &record, int position) const
{
    const CaptionStrip &strip = record.caption.strip;
    const auto index = static_cast<std::size_t>(position - 1);
    const CaptionButton &button = strip.buttons[index];
    const ButtonLook look = index < record.button_looks.size() ? record.button_looks[index] : ButtonLook{};
    const auto x = static_cast<float>(button.rect.x - 1);
    const auto y = static_cast<float>(strip.strip_y + 1);
    const auto w = static_cast<float>(button.width);
    const auto h = static_cast<float>(button.height);
    const bool close = button.kind == CaptionButtonKind::Close;
    const gfx::GfxRectF box{x, y, w, h};

    int kind = 0;
    switch (button.kind) {
    case CaptionButtonKind::Close:
        kind = 0;
        break;
    case CaptionButtonKind::Maximise:
        kind = record.caption.maximised ? 3 : 1;
        break;
    case CaptionButtonKind::Minimise:
        kind = 2;
        break;
    }
    const gfx::GfxImage &picture = button_pictures_[picture_scale(record.ratio)][kind];

    if (look.pressed) {
        gfx::GfxPath shape;
        if (close) {
            rounded_top_right(shape, x, y, w, h, 5.0F);
            fill_vertical(graphics, shape, box, kRed, with_alpha(kWhite, 30));
        } else {
            shape.create();
            shape.add_rectangle(box);
            fill_vertical(graphics, shape, box, with_alpha(kBlack, 80), with_alpha(kWhite, 5));
        }
        graphics.draw_image(picture, x, y, w - 1, h);
    } else {
        const int a = qBound(0, look.alpha, 255);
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
        graphics.draw_image(picture, x, y, w, h);
    }

    // The separator left of this button (the next button draws its own, which is the one at
    // the right edge of this one).
    const auto at = static_cast<float>(button.rect.x - 2);
    const auto line_top = static_cast<float>(strip.strip_y + 1);
    const auto line_bottom = static_cast<float>(strip.strip_y + kStripHeight - 4);
    gfx::GfxPath line;
    line.create();
    line.add_line(at, line_top, at, line_bottom);
    stroke_vertical(graphics, line, {at, line_top, 1.0F, line_bottom - line_top},
                    with_alpha(kBlack, index == 0 ? 100 : 60), kTransparent);
}

} // namespace lorvane::skin
