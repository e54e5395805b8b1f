#include "gfx/gfx_image.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_codecs.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_status.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <cmath>
#include <cstring>

namespace lorvane::gfx {
namespace {

bool invalid()
{
    return gfx_report(GfxStatus::InvalidParameter);
}

bool ok()
{
    return gfx_report(GfxStatus::Ok);
}

// Frames beyond this are not read, so a picture claiming millions of frames stays small.
constexpr int kMaxFrames = 1024;
// 96 dots per inch, the resolution GDI+ gives new bitmaps.
constexpr int kDotsPerMeter96 = 3780;

std::int32_t pixel_format_of(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return kPixelFormat1bppIndexed;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return kPixelFormat8bppIndexed;
    case QImage::Format_Grayscale16:
        return kPixelFormat16bppGrayScale;
    case QImage::Format_RGB16:
        return kPixelFormat16bppRGB565;
    case QImage::Format_RGB555:
        return kPixelFormat16bppRGB555;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return kPixelFormat24bppRGB;
    case QImage::Format_RGB32:
        return kPixelFormat32bppRGB;
    case QImage::Format_ARGB32_Premultiplied:
        return kPixelFormat32bppPARGB;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBX64:
        return kPixelFormat64bppARGB;
    case QImage::Format_RGBA64_Premultiplied:
        return kPixelFormat64bppPARGB;
    default:
        return kPixelFormat32bppARGB;
    }
}

// The Qt format whose memory layout is the GDI+ format's (GDI+ keeps B, G, R, A in memory).
std::optional<QImage::Format> qt_format_of(std::int32_t pixel_format)
{
    switch (pixel_format) {
    case kPixelFormat1bppIndexed:
        return QImage::Format_Mono;
    case kPixelFormat8bppIndexed:
        return QImage::Format_Indexed8;
    case kPixelFormat16bppRGB565:
        return QImage::Format_RGB16;
    case kPixelFormat16bppRGB555:
        return QImage::Format_RGB555;
    case kPixelFormat24bppRGB:
        return QImage::Format_BGR888;
    case kPixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case kPixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case kPixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return std::nullopt;
    }
}

bool is_indexed(const QImage &image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
           image.format() == QImage::Format_Indexed8;
}

QImage converted(const QImage &image, QImage::Format format)
{
    if (format == QImage::Format_Indexed8 && image.format() != QImage::Format_Indexed8) {
        return image.convertToFormat(format, Qt::ThresholdDither);
    }
    return image.convertToFormat(format);
}

QByteArray le32(std::uint32_t v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

GfxEncoderParameter long_parameter(std::string_view guid, std::uint32_t type, const std::vector<std::uint32_t> &values)
{
    GfxEncoderParameter p;
    p.guid = Text(guid);
    p.type = type;
    p.number_of_values =
        static_cast<std::uint32_t>(type == kEncoderParameterValueTypeLongRange ? values.size() / 2 : values.size());
    for (const std::uint32_t v : values) {
        const QByteArray b = le32(v);
        p.value.append(b.constData(), 4);
    }
    return p;
}

} // namespace

GfxImage::GfxImage() = default;
GfxImage::~GfxImage() = default;

bool GfxImage::dispose()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    stream_.release();
    return ok();
}

bool GfxImage::load_device(QIODevice &device)
{
    native_.reset();
    QImageReader reader(&device);
    // Qt's allocation limit (128 MB in Debian 12's Qt unless the program sets another) refuses
    // huge pictures.
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        return gfx_report(GfxStatus::UnknownImageFormat);
    }
    auto data = std::make_unique<GfxImageData>();
    const bool animated = format == "gif" && reader.supportsAnimation();
    std::vector<std::int32_t> delays;
    while (static_cast<int>(data->frames.size()) < kMaxFrames) {
        QImage frame;
        if (!reader.read(&frame)) {
            break;
        }
        if (frame.isNull()) {
            break;
        }
        // Resolution GDI+ reads from a file is its own; Qt gives 72 dpi to files that say
        // nothing, where GDI+ assumes the screen's 96.
        if (frame.dotsPerMeterX() == 2835 && frame.dotsPerMeterY() == 2835) {
            frame.setDotsPerMeterX(kDotsPerMeter96);
            frame.setDotsPerMeterY(kDotsPerMeter96);
        }
        data->frames.push_back(frame);
        delays.push_back(std::max(0, reader.nextImageDelay()) / 10);
        if (!animated && format != "tiff" && format != "ico") {
            break;
        }
    }
    if (data->frames.empty()) {
        return gfx_report(GfxStatus::GenericError);
    }
    data->image = data->frames.front();
    if (data->frames.size() == 1) {
        data->frames.clear(); // one picture is only `image`, so writing to it copies nothing
    }
    data->raw_format = format_guid_of(format);
    const std::string_view dimension = animated ? kFrameDimensionTime : kFrameDimensionPage;
    data->frame_dimension = QString::fromLatin1(dimension.data(), static_cast<qsizetype>(dimension.size()));
    if (animated) {
        GfxPropertyItemData item{kPropertyTagFrameDelay, kPropertyTagTypeLong, {}};
        for (const std::int32_t d : delays) {
            item.value += le32(static_cast<std::uint32_t>(d));
        }
        data->properties[item.id] = item;
        const int loops = std::max(0, reader.loopCount());
        GfxPropertyItemData loop{kPropertyTagLoopCount, kPropertyTagTypeShort, QByteArray(2, '\0')};
        loop.value[0] = static_cast<char>(loops & 0xFF);
        loop.value[1] = static_cast<char>((loops >> 8) & 0xFF);
        data->properties[loop.id] = loop;
    }
    native_ = std::move(data);
    return ok();
}

bool GfxImage::load(std::string_view gbk_file_name)
{
    QFile file(text_from_gbk(gbk_file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        native_.reset();
        return gfx_report(GfxStatus::FileNotFound);
    }
    return load_device(file);
}

bool GfxImage::load_utf16(std::string_view utf16_file_name)
{
    QFile file(text_from_utf16(utf16_file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        native_.reset();
        return gfx_report(GfxStatus::FileNotFound);
    }
    return load_device(file);
}

bool GfxImage::load_bytes(std::string_view bytes)
{
    QIODevice *device = stream_.create(bytes);
    const bool loaded = load_device(*device);
    if (!loaded) {
        stream_.release();
    }
    return loaded;
}

bool GfxImage::clone(GfxImage &result) const
{
    if (!native_) {
        return invalid();
    }
    auto copy = std::make_unique<GfxImageData>(*native_);
    copy->lock.reset();
    result.attach_native_handle(std::move(copy));
    return ok();
}

std::vector<GfxEncoderParameter> GfxImage::encoder_parameter_list(std::string_view format_guid) const
{
    const auto encoder = gfx_encoder_for(format_guid);
    if (!encoder) {
        gfx_report(GfxStatus::UnknownImageFormat);
        return {};
    }
    std::vector<GfxEncoderParameter> list;
    if (same_guid(format_guid, kImageFormatJpeg)) {
        list.push_back(long_parameter(kEncoderTransformation, kEncoderParameterValueTypeLong, {13, 14, 15, 16, 17}));
        list.push_back(long_parameter(kEncoderQuality, kEncoderParameterValueTypeLongRange, {0, 100}));
    } else if (same_guid(format_guid, kImageFormatTiff)) {
        list.push_back(long_parameter(kEncoderCompression, kEncoderParameterValueTypeLong,
                                      {kEncoderValueCompressionLZW, kEncoderValueCompressionNone}));
    }
    if (list.empty()) {
        gfx_report(GfxStatus::NotImplemented); // as GDI+ answers for encoders without parameters
        return {};
    }
    ok();
    return list;
}

Bytes GfxImage::save_to_bytes(std::string_view format_guid, const std::vector<GfxEncoderParameter> &parameters) const
{
    if (!native_) {
        invalid();
        return {};
    }
    const QByteArray own = native_->raw_format.toLatin1();
    const auto encoder = gfx_encoder_for(
        format_guid.empty() ? std::string_view(own.constData(), static_cast<std::size_t>(own.size())) : format_guid);
    if (!encoder) {
        gfx_report(GfxStatus::UnknownImageFormat);
        return {};
    }
    QByteArray out;
    if (!gfx_report(encode_image(native_->image, *encoder, parameters, out))) {
        return {};
    }
    return Bytes(out.constData(), static_cast<std::size_t>(out.size()));
}

bool GfxImage::save(std::string_view gbk_file_name, std::string_view format_guid,
                    const std::vector<GfxEncoderParameter> &parameters) const
{
    return save_utf16(utf16_from_text(text_from_gbk(gbk_file_name)), format_guid, parameters);
}

bool GfxImage::save_utf16(std::string_view utf16_file_name, std::string_view format_guid,
                          const std::vector<GfxEncoderParameter> &parameters) const
{
    if (!native_) {
        return invalid();
    }
    const Bytes bytes = save_to_bytes(format_guid.empty() ? kImageFormatBmp : format_guid, parameters);
    if (GfxLastStatus != 0) {
        return false;
    }
    QSaveFile file(text_from_utf16(utf16_file_name));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return gfx_report(GfxStatus::Win32Error);
    }
    return ok();
}

bool GfxImage::save_add(const std::vector<GfxEncoderParameter> &)
{
    return native_ ? gfx_report(GfxStatus::NotImplemented) : invalid();
}

bool GfxImage::save_add_image(const GfxImage &image, const std::vector<GfxEncoderParameter> &)
{
    return native_ && image.native_ ? gfx_report(GfxStatus::NotImplemented) : invalid();
}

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
    const GfxSizeF size = dimension();
    unit = GfxUnit::Pixel;
    return {0, 0, size.width, size.height};
}

std::uint32_t GfxImage::width() const
{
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
    const QList<QRgb> table = native_->image.colorTable();
    return std::vector<Argb>(table.begin(), table.end());
}

bool GfxImage::set_palette(const std::vector<Argb> &colours)
{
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
    data->image = native_->image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    data->raw_format =
        QString::fromLatin1(kImageFormatMemoryBmp.data(), static_cast<qsizetype>(kImageFormatMemoryBmp.size()));
    data->frame_dimension =
        QString::fromLatin1(kFrameDimensionPage.data(), static_cast<qsizetype>(kFrameDimensionPage.size()));
    result.attach_native_handle(std::move(data));
    return ok();
}

std::uint32_t GfxImage::frame_count(std::string_view dimension_guid) const
{
    if (!native_ || !same_guid(dimension_guid, native_->frame_dimension.toStdString())) {
        invalid();
        return 0;
    }
    ok();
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
    if (!native_ || !same_guid(dimension_guid, native_->frame_dimension.toStdString()) ||
        index >= std::max<std::size_t>(1, native_->frames.size())) {
        return invalid();
    }
    if (native_->busy()) {
        return gfx_report(GfxStatus::ObjectBusy);
    }
    native_->active_frame = index;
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
    QImage image = native_->image.transformed(QTransform().rotate(90.0 * (code & 3)));
    if ((code & 4) != 0) {
        image = image.mirrored(true, false);
    }
    native_->image = image;
    if (!native_->frames.empty()) {
        native_->frames[native_->active_frame] = image;
    }
    return ok();
}

bool GfxImage::frame_delays(std::vector<std::int32_t> &delays) const
{
    const auto item = property_item(kPropertyTagFrameDelay);
    if (!item) {
        return false;
    }
    delays.clear();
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
    return GfxPropertyItem{id, static_cast<std::uint32_t>(v.size()), it->second.type,
                           Bytes(v.constData(), static_cast<std::size_t>(v.size()))};
}

bool GfxImage::set_property_item(const GfxPropertyItem &item)
{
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

bool GfxBitmap::create(std::int32_t width, std::int32_t height, std::int32_t stride, std::int32_t pixel_format,
                       std::uint8_t *scan0)
{
    native_.reset();
    stream_.release();
    const auto format = qt_format_of(pixel_format);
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
            return gfx_report(GfxStatus::OutOfMemory);
        }
        data->image.fill(0);
    }
    if (data->image.isNull()) {
        return invalid();
    }
    if (*format == QImage::Format_Indexed8) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i) {
            grey.append(qRgb(i, i, i));
        }
        data->image.setColorTable(grey);
    } else if (*format == QImage::Format_Mono) {
        data->image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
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
    const GfxGraphicsData *g = graphics.native_handle();
    if (g == nullptr || !create(width, height, kPixelFormat32bppPARGB)) {
        native_.reset();
        return invalid();
    }
    return set_resolution(static_cast<float>(g->dpi_x()), static_cast<float>(g->dpi_y()));
}

bool GfxBitmap::clone_area(const GfxRectF &rect, std::int32_t pixel_format, GfxBitmap &result) const
{
    const QRect area = qt_rect(rect).toRect();
    const auto format = qt_format_of(pixel_format);
    if (!native_ || !format || area.isEmpty() || !native_->image.rect().contains(area)) {
        return invalid();
    }
    auto data = std::make_unique<GfxImageData>();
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

bool GfxBitmap::lock_bits(const GfxRect &rect, std::uint32_t flags, std::int32_t pixel_format, GfxBitmapData &data)
{
    const QRect area(rect.x, rect.y, rect.width, rect.height);
    const auto format = qt_format_of(pixel_format);
    if (!native_ || !format || area.isEmpty() || !native_->image.rect().contains(area) ||
        (flags & (kImageLockModeRead | kImageLockModeWrite)) == 0) {
        return invalid();
    }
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
    const GfxImageData::Lock lock = std::move(*native_->lock);
    native_->lock.reset();
    if ((lock.flags & kImageLockModeWrite) != 0) {
        const QImage back = lock.buffer.convertToFormat(native_->image.format());
        const int depth_bytes = native_->image.depth() / 8;
        for (int y = 0; y < lock.rect.height(); ++y) {
            std::memcpy(native_->image.scanLine(lock.rect.y() + y) + lock.rect.x() * depth_bytes, back.constScanLine(y),
                        static_cast<std::size_t>(lock.rect.width() * depth_bytes));
        }
        if (!native_->frames.empty()) {
            native_->frames[native_->active_frame] = native_->image;
        }
    }
    data.scan0 = nullptr;
    return ok();
}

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
    if (!native_ || !native_->image.valid(x, y) || is_indexed(native_->image)) {
        return invalid();
    }
    native_->image.setPixelColor(x, y, qt_color(colour));
    return ok();
}

bool GfxBitmap::set_resolution(float dpi_x, float dpi_y)
{
    if (!native_ || !(dpi_x > 0) || !(dpi_y > 0)) {
        return invalid();
    }
    native_->image.setDotsPerMeterX(static_cast<int>(std::lround(dpi_x / 0.0254)));
    native_->image.setDotsPerMeterY(static_cast<int>(std::lround(dpi_y / 0.0254)));
    return ok();
}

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
    const GfxSizeF target =
        size.value_or(rotated_size(static_cast<float>(source.width()), static_cast<float>(source.height()), angle));
    // Sizes beyond what a bitmap can have (or not numbers at all) are refused before truncating.
    constexpr float kLargest = 1 << 20;
    if (!(target.width >= 1 && target.width < kLargest && target.height >= 1 && target.height < kLargest)) {
        return invalid();
    }
    GfxBitmap made;
    if (!made.create(static_cast<std::int32_t>(target.width), static_cast<std::int32_t>(target.height),
                     kPixelFormat32bppARGB)) {
        return false;
    }
    made.native_->image.setDotsPerMeterX(source.dotsPerMeterX());
    made.native_->image.setDotsPerMeterY(source.dotsPerMeterY());
    GfxGraphics graphics;
    if (!graphics.create(made)) {
        return false;
    }
    if (background) {
        GfxSolidBrush brush;
        brush.create(*background);
        if (!graphics.fill_rectangle(brush, 0.0F, 0.0F, target.width, target.height)) {
            return false;
        }
    }
    if (interpolation && !graphics.set_interpolation_mode(*interpolation)) {
        return false;
    }
    QTransform matrix;
    matrix.translate(target.width / 2, target.height / 2);
    matrix.rotate(angle);
    matrix.translate(-target.width / 2, -target.height / 2);
    matrix.translate((target.width - static_cast<float>(source.width())) / 2,
                     (target.height - static_cast<float>(source.height())) / 2);
    graphics.set_world_transform(matrix);
    const bool drawn = graphics.draw_image(*this, 0.0F, 0.0F);
    const std::int32_t status = GfxLastStatus;
    graphics.delete_object();
    result.attach_native_handle(made.detach_native_handle());
    GfxLastStatus = status;
    return drawn;
}

} // namespace lorvane::gfx
