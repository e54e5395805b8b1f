// GfxBitmap: new and wrapped pixels, areas cloned, bits locked and written back, single pixels,
// resolution, and drawing rotated into a new bitmap.
#include "gfx/gfx_image.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_pixel_formats.h"
#include "gfx/gfx_status.h"

#include <cmath>
#include <cstring>

namespace lorvane::gfx {

bool GfxBitmap::create(std::int32_t width, std::int32_t height, std::int32_t stride, std::int32_t pixel_format,
                       std::uint8_t *scan0)
{
    // The old image is dropped before anything is checked, so a refused call leaves this wrapper
    // empty rather than holding its earlier bitmap.
    native_.reset();
    stream_.release();
    const auto format = qt_format_of(pixel_format);
    // The stride is checked only for caller pixels, where it must be a nonzero multiple of 4; a
    // new image picks its own stride.
    if (width <= 0 || height <= 0 || !format || (scan0 != nullptr && (stride % 4 != 0 || stride == 0))) {
        return invalid();
    }
    auto data = std::make_unique<GfxImageData>();
    if (scan0 != nullptr) {
        // A negative stride starts at the last line, as a bottom-up DIB does.
        data->image = QImage(scan0, width, height, stride, *format);
    } else {
        data->image = QImage(width, height, *format);
        if (data->image.isNull()) {
            // An allocation that fails for a new image is reported as OutOfMemory; a wrapped
            // buffer that Qt refuses falls through to the invalid status below.
            return gfx_report(GfxStatus::OutOfMemory);
        }
        // A new bitmap starts with every byte zero: transparent black for ARGB formats, colour
        // index 0 for the indexed ones.
        data->image.fill(0);
    }
    if (data->image.isNull()) {
        return invalid();
    }
    // Indexed images need a colour table before their pixels mean anything: 8-bit gets a 256-step
    // grey ramp, so index 128 reads as (128, 128, 128), and 1-bit gets black at 0 and white at 1.
    if (*format == QImage::Format_Indexed8) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i) {
            grey.append(qRgb(i, i, i));
        }
        data->image.setColorTable(grey);
    } else if (*format == QImage::Format_Mono) {
        data->image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    // Every bitmap made here starts at the resolution kDotsPerMeter96; set_resolution and
    // rotate_into change it afterwards.
    data->image.setDotsPerMeterX(kDotsPerMeter96);
    data->image.setDotsPerMeterY(kDotsPerMeter96);
    data->raw_format =
        QString::fromLatin1(kImageFormatMemoryBmp.data(), static_cast<qsizetype>(kImageFormatMemoryBmp.size()));
    data->frame_dimension =
        QString::fromLatin1(kFrameDimensionPage.data(), static_cast<qsizetype>(kFrameDimensionPage.size()));
    native_ = std::move(data);
    return ok();
}

bool GfxBitmap::create(std::int32_t width, std::int32_t height, std::int32_t pixel_format)
{
    return create(width, height, 0, pixel_format, nullptr);
}

bool GfxBitmap::create(std::int32_t width, std::int32_t height, const GfxGraphics &graphics)
{
    // The bitmap is 32bpp premultiplied ARGB at the graphics' resolution; a graphics object
    // without a native handle, or a create that fails, leaves this wrapper empty.
    const GfxGraphicsData *g = graphics.native_handle();
    if (g == nullptr || !create(width, height, kPixelFormat32bppPARGB)) {
        native_.reset();
        return invalid();
    }
    return set_resolution(static_cast<float>(g->dpi_x()), static_cast<float>(g->dpi_y()));
}

bool GfxBitmap::clone_area(const GfxRectF &rect, std::int32_t pixel_format, GfxBitmap &result) const
{
    // The float rectangle goes through QRectF::toRect, which rounds each edge; the rounded area
    // must lie fully inside the image.
    const QRect area = qt_rect(rect).toRect();
    const auto format = qt_format_of(pixel_format);
    if (!native_ || !format || area.isEmpty() || !native_->image.rect().contains(area)) {
        return invalid();
    }
    auto data = std::make_unique<GfxImageData>();
    // The area is copied first and then converted, so the result owns its pixels and keeps the
    // source's raw format, while its frame dimension is always page.
    data->image = converted(native_->image.copy(area), *format);
    data->raw_format = native_->raw_format;
    data->frame_dimension =
        QString::fromLatin1(kFrameDimensionPage.data(), static_cast<qsizetype>(kFrameDimensionPage.size()));
    result.attach_native_handle(std::move(data));
    return ok();
}

bool GfxBitmap::clone_area(const GfxRect &rect, std::int32_t pixel_format, GfxBitmap &result) const
{
    return clone_area(gfx_rect(qt_rect(rect)), pixel_format, result);
}

// The area is copied into a buffer in the requested format, and scan0 points into that buffer,
// which the bitmap keeps until unlock_bits. The flags must include the read or write bit, and a
// write lock is refused on an indexed image.
bool GfxBitmap::lock_bits(const GfxRect &rect, std::uint32_t flags, std::int32_t pixel_format, GfxBitmapData &data)
{
    const QRect area(rect.x, rect.y, rect.width, rect.height);
    const auto format = qt_format_of(pixel_format);
    if (!native_ || !format || area.isEmpty() || !native_->image.rect().contains(area) ||
        (flags & (kImageLockModeRead | kImageLockModeWrite)) == 0) {
        return invalid();
    }
    // Only one lock can be held at a time; a second lock_bits before unlock_bits reports
    // WrongState and leaves the first lock in place.
    if (native_->lock) {
        return gfx_report(GfxStatus::WrongState);
    }
    if ((flags & kImageLockModeWrite) != 0 && is_indexed(native_->image)) {
        return invalid();
    }
    GfxImageData::Lock lock{area, converted(native_->image.copy(area), *format), flags};
    data.width = static_cast<std::uint32_t>(area.width());
    data.height = static_cast<std::uint32_t>(area.height());
    data.stride = static_cast<std::int32_t>(lock.buffer.bytesPerLine());
    data.pixel_format = pixel_format;
    data.scan0 = lock.buffer.bits();
    native_->lock = std::move(lock);
    return ok();
}

bool GfxBitmap::unlock_bits(GfxBitmapData &data)
{
    if (!native_ || !native_->lock) {
        return gfx_report(GfxStatus::WrongState);
    }
    // The lock is taken out and cleared before anything is written back, so the bitmap is unlocked
    // again whether or not this was a write lock.
    const GfxImageData::Lock lock = std::move(*native_->lock);
    native_->lock.reset();
    if ((lock.flags & kImageLockModeWrite) != 0) {
        // A write lock converts the buffer back to the image's own format and copies it row by row
        // to the locked spot. For a 32-bit image, depth_bytes is 4, so a lock at x = 10 with width
        // 5 writes 20 bytes per row, starting 40 bytes into each line.
        const QImage back = lock.buffer.convertToFormat(native_->image.format());
        const int depth_bytes = native_->image.depth() / 8;
        for (int y = 0; y < lock.rect.height(); ++y) {
            std::memcpy(native_->image.scanLine(lock.rect.y() + y) + lock.rect.x() * depth_bytes, back.constScanLine(y),
                        static_cast<std::size_t>(lock.rect.width() * depth_bytes));
        }
        // In a multi-frame image the active frame's stored copy is replaced, so it keeps the
        // written pixels.
        if (!native_->frames.empty()) {
            native_->frames[native_->active_frame] = native_->image;
        }
    }
    data.scan0 = nullptr;
    return ok();
}

// Outside the image, or with no image, the result is 0 with the invalid status. Otherwise the
// colour comes back as non-premultiplied ARGB through QColor.
Argb GfxBitmap::pixel(std::int32_t x, std::int32_t y) const
{
    if (!native_ || !native_->image.valid(x, y)) {
        invalid();
        return 0;
    }
    ok();
    return native_->image.pixelColor(x, y).rgba();
}

bool GfxBitmap::set_pixel(std::int32_t x, std::int32_t y, Argb colour)
{
    // Indexed images are refused, because a colour cannot be written into them directly.
    if (!native_ || !native_->image.valid(x, y) || is_indexed(native_->image)) {
        return invalid();
    }
    native_->image.setPixelColor(x, y, qt_color(colour));
    return ok();
}

bool GfxBitmap::set_resolution(float dpi_x, float dpi_y)
{
    // Written as !(dpi > 0) so that NaN is refused along with zero and negatives.
    if (!native_ || !(dpi_x > 0) || !(dpi_y > 0)) {
        return invalid();
    }
    // Dots per inch are divided by 0.0254 metres per inch: 96 dpi gives 3779.53, which lround
    // turns into 3780.
    native_->image.setDotsPerMeterX(static_cast<int>(std::lround(dpi_x / 0.0254)));
    native_->image.setDotsPerMeterY(static_cast<int>(std::lround(dpi_y / 0.0254)));
    return ok();
}

// Returns the extent of the rectangle turned by angle degrees, measured between its rotated corner
// points. Half sides are (width − 1) / 2, so the result is one less than a pixel count. For
// example, 11 × 5 at 0 degrees gives 10 × 4, and at 90 degrees gives 4 × 10.
GfxSizeF GfxBitmap::rotated_size(float width, float height, float angle)
{
    const auto theta = static_cast<float>(angle * 3.1415926535 / 180);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float hx = (width - 1) / 2;
    const float hy = (height - 1) / 2;
    const auto rx = [&](float x, float y) { return x * c + y * s; };
    const auto ry = [&](float x, float y) { return -x * s + y * c; };
    // Opposite corners: (hx, hy) with (−hx, −hy), and (hx, −hy) with (−hx, hy).
    const float w = std::max(std::abs(rx(hx, hy) - rx(-hx, -hy)), std::abs(rx(hx, -hy) - rx(-hx, hy)));
    const float h = std::max(std::abs(ry(hx, hy) - ry(-hx, -hy)), std::abs(ry(hx, -hy) - ry(-hx, hy)));
    return {w, h};
}

bool GfxBitmap::rotate_into(float angle, GfxBitmap &result, std::optional<Argb> background,
                            std::optional<InterpolationMode> interpolation, std::optional<GfxSizeF> size) const
{
    if (!native_) {
        return invalid();
    }
    const QImage &source = native_->image;
    // An explicit size takes the place of the computed rotated extent; the picture is still
    // centred in it, so parts may be cut off.
    const GfxSizeF target =
        size.value_or(rotated_size(static_cast<float>(source.width()), static_cast<float>(source.height()), angle));
    // Sizes beyond what a bitmap can have (or not numbers at all) are refused before truncating.
    constexpr float kLargest = 1 << 20;
    // Every comparison is false for NaN, so this single negated test also refuses sizes that are
    // not numbers. Accepted sizes are truncated by create, so 10.9 gives 10 pixels.
    if (!(target.width >= 1 && target.width < kLargest && target.height >= 1 && target.height < kLargest)) {
        return invalid();
    }
    GfxBitmap made;
    if (!made.create(static_cast<std::int32_t>(target.width), static_cast<std::int32_t>(target.height),
                     kPixelFormat32bppARGB)) {
        return false;
    }
    // The new bitmap takes the source's resolution instead of the default that create set.
    made.native_->image.setDotsPerMeterX(source.dotsPerMeterX());
    made.native_->image.setDotsPerMeterY(source.dotsPerMeterY());
    GfxGraphics graphics;
    if (!graphics.create(made)) {
        return false;
    }
    if (background) {
        GfxSolidBrush brush;
        brush.create(*background);
        // Without a background, the uncovered corners stay as create left them: all zero, which is
        // transparent.
        if (!graphics.fill_rectangle(brush, 0.0F, 0.0F, target.width, target.height)) {
            return false;
        }
    }
    if (interpolation && !graphics.set_interpolation_mode(*interpolation)) {
        return false;
    }
    // QTransform applies the last call first, so each source point is shifted to centre the source
    // in the target, then moved to put the target's centre at the origin, rotated, and moved back.
    QTransform matrix;
    matrix.translate(target.width / 2, target.height / 2);
    matrix.rotate(angle);
    matrix.translate(-target.width / 2, -target.height / 2);
    matrix.translate((target.width - static_cast<float>(source.width())) / 2,
                     (target.height - static_cast<float>(source.height())) / 2);
    graphics.set_world_transform(matrix);
    const bool drawn = graphics.draw_image(*this, 0.0F, 0.0F);
    // delete_object sets the status again, so the status of draw_image is saved here and restored
    // after the handle is handed over.
    const std::int32_t status = GfxLastStatus;
    graphics.delete_object();
    // The result receives the new bitmap even when drawing failed; the returned value alone tells
    // whether it holds the rotated picture.
    result.attach_native_handle(made.detach_native_handle());
    GfxLastStatus = status;
    return drawn;
}

} // namespace lorvane::gfx
