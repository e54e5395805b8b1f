// GfxImage's reading side: size, resolution, flags, format and palette, thumbnails, frames,
// turning and flipping, and property items.
#include "gfx/gfx_image.h"

#include "gfx/gfx_codecs.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_pixel_formats.h"
#include "gfx/gfx_status.h"

namespace lorvane::gfx {

// Every loaded image reports Bitmap; Unknown comes only with an invalid status when nothing is
// loaded.
ImageType GfxImage::type() const
{
    if (!native_) {
        invalid();
        return ImageType::Unknown;
    }
    ok();
    return ImageType::Bitmap;
}

GfxSizeF GfxImage::dimension() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return {static_cast<float>(native_->image.width()), static_cast<float>(native_->image.height())};
}

GfxRectF GfxImage::bounds(GfxUnit &unit) const
{
    // dimension sets the status; the unit is Pixel even when no image is loaded, and the rectangle
    // then has zero size.
    const GfxSizeF size = dimension();
    unit = GfxUnit::Pixel;
    return {0, 0, size.width, size.height};
}

std::uint32_t GfxImage::width() const
{
    // Truncates the float width; with no image it is 0 and the status is invalid.
    return static_cast<std::uint32_t>(dimension().width);
}

std::uint32_t GfxImage::height() const
{
    return static_cast<std::uint32_t>(dimension().height);
}

float GfxImage::horizontal_resolution() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    // Dots per meter times 0.0254 gives dots per inch: 3780 becomes about 96.01.
    return static_cast<float>(native_->image.dotsPerMeterX() * 0.0254);
}

float GfxImage::vertical_resolution() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<float>(native_->image.dotsPerMeterY() * 0.0254);
}

std::uint32_t GfxImage::flags() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    // Real pixel size is always flagged; alpha is added when the picture has an alpha channel, and
    // exactly one of the gray or RGB colour-space flags is set.
    std::uint32_t f = kImageFlagsHasRealPixelSize;
    f |= native_->image.hasAlphaChannel() ? kImageFlagsHasAlpha : 0;
    f |= native_->image.isGrayscale() ? kImageFlagsColorSpaceGRAY : kImageFlagsColorSpaceRGB;
    return f;
}

Text GfxImage::raw_format() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return native_->raw_format.toStdString();
}

std::int32_t GfxImage::pixel_format() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return pixel_format_of(native_->image.format());
}

std::vector<Argb> GfxImage::palette() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    // Images without a colour table give an empty list.
    const QList<QRgb> table = native_->image.colorTable();
    return std::vector<Argb>(table.begin(), table.end());
}

bool GfxImage::set_palette(const std::vector<Argb> &colours)
{
    // Only indexed images take a palette, and an empty list is refused.
    if (!native_ || !is_indexed(native_->image) || colours.empty()) {
        return invalid();
    }
    native_->image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    return ok();
}

bool GfxImage::thumbnail(std::uint32_t width, std::uint32_t height, GfxImage &result) const
{
    if (!native_) {
        return invalid();
    }
    // GDI+ makes 120 × 120 when a side is 0.
    const int w = width == 0 ? 120 : static_cast<int>(std::min<std::uint32_t>(width, 1U << 15));
    const int h = height == 0 ? 120 : static_cast<int>(std::min<std::uint32_t>(height, 1U << 15));
    auto data = std::make_unique<GfxImageData>();
    // The aspect ratio is not kept; the result is smooth-scaled from the active picture only, made
    // premultiplied ARGB32, and carries no frames or property items.
    data->image = native_->image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The thumbnail is tagged as a memory bitmap with the page dimension, whatever the source
    // format.
    data->raw_format =
        QString::fromLatin1(kImageFormatMemoryBmp.data(), static_cast<qsizetype>(kImageFormatMemoryBmp.size()));
    data->frame_dimension =
        QString::fromLatin1(kFrameDimensionPage.data(), static_cast<qsizetype>(kFrameDimensionPage.size()));
    result.attach_native_handle(std::move(data));
    return ok();
}

std::uint32_t GfxImage::frame_count(std::string_view dimension_guid) const
{
    // Only the image's own stored dimension is accepted, compared through same_guid; any other
    // GUID gives 0 with invalid.
    if (!native_ || !same_guid(dimension_guid, native_->frame_dimension.toStdString())) {
        invalid();
        return 0;
    }
    ok();
    // An empty frames list means one picture held only in image, hence the minimum of 1.
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, native_->frames.size()));
}

std::vector<Text> GfxImage::frame_dimensions() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return {native_->frame_dimension.toStdString()};
}

bool GfxImage::select_active_frame(std::string_view dimension_guid, std::uint32_t index)
{
    // Index bounds use the same count as frame_count, so a single-picture image accepts index 0
    // only.
    if (!native_ || !same_guid(dimension_guid, native_->frame_dimension.toStdString()) ||
        index >= std::max<std::size_t>(1, native_->frames.size())) {
        return invalid();
    }
    // While busy() reports the data in use, the active picture is not swapped.
    if (native_->busy()) {
        return gfx_report(GfxStatus::ObjectBusy);
    }
    native_->active_frame = index;
    // With one picture, image already is that picture, so only active_frame changes.
    if (!native_->frames.empty()) {
        native_->image = native_->frames[index];
    }
    return ok();
}

bool GfxImage::rotate_flip(RotateFlipType type)
{
    const auto code = static_cast<std::int32_t>(type);
    if (!native_ || code < 0 || code > 7) {
        return invalid();
    }
    if (native_->busy()) {
        return gfx_report(GfxStatus::ObjectBusy);
    }
    // The low two bits of the code give quarter turns, and bit 4 adds a horizontal mirror after
    // turning: code 6 turns 180 degrees, then mirrors.
    QImage image = native_->image.transformed(QTransform().rotate(90.0 * (code & 3)));
    if ((code & 4) != 0) {
        image = image.mirrored(true, false);
    }
    native_->image = image;
    if (!native_->frames.empty()) {
        // The turned picture is written back into its frame, so selecting another frame and
        // returning keeps the change.
        native_->frames[native_->active_frame] = image;
    }
    return ok();
}

bool GfxImage::frame_delays(std::vector<std::int32_t> &delays) const
{
    // With no delay property, property_item has already set the status, and false comes back with
    // delays untouched.
    const auto item = property_item(kPropertyTagFrameDelay);
    if (!item) {
        return false;
    }
    delays.clear();
    // Each group of four bytes is read back as little-endian, high byte first into the shift; a
    // trailing group of fewer than four bytes is skipped.
    for (std::size_t i = 0; i + 4 <= item->value.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t b = 4; b-- > 0;) {
            v = (v << 8) | static_cast<unsigned char>(item->value[i + b]);
        }
        delays.push_back(static_cast<std::int32_t>(v));
    }
    return true;
}

std::optional<GfxPropertyItem> GfxImage::property_item(std::uint32_t id) const
{
    if (!native_) {
        invalid();
        return std::nullopt;
    }
    const auto it = native_->properties.find(id);
    if (it == native_->properties.end()) {
        gfx_report(GfxStatus::PropertyNotFound);
        return std::nullopt;
    }
    ok();
    const QByteArray &v = it->second.value;
    // length is taken from the stored bytes, so it always matches the size of value.
    return GfxPropertyItem{id, static_cast<std::uint32_t>(v.size()), it->second.type,
                           Bytes(v.constData(), static_cast<std::size_t>(v.size()))};
}

bool GfxImage::set_property_item(const GfxPropertyItem &item)
{
    // The declared length must equal the byte count; an item with an existing id replaces the old
    // one.
    if (!native_ || item.length != item.value.size()) {
        return invalid();
    }
    native_->properties[item.id] = GfxPropertyItemData{
        item.id, item.type, QByteArray(item.value.data(), static_cast<qsizetype>(item.value.size()))};
    return ok();
}

bool GfxImage::remove_property_item(std::uint32_t id)
{
    if (!native_) {
        return invalid();
    }
    // erase returns how many items were removed, so 0 means the id was not present.
    if (native_->properties.erase(id) == 0) {
        return gfx_report(GfxStatus::PropertyNotFound);
    }
    return ok();
}

std::vector<std::uint32_t> GfxImage::property_ids() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    std::vector<std::uint32_t> ids;
    for (const auto &[id, item] : native_->properties) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace lorvane::gfx
