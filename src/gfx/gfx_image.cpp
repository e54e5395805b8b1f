// GfxImage: loading from files and bytes, cloning, and saving through the encoders.
#include "gfx/gfx_image.h"

#include "gfx/gfx_codecs.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_pixel_formats.h"
#include "gfx/gfx_status.h"
#include "gfx/picture_format.h"

#include <QFile>
#include <QImageReader>
#include <QSaveFile>

namespace lorvane::gfx {
namespace {

// Frames beyond this are not read, so a picture claiming millions of frames stays small.
constexpr int kMaxFrames = 1024;

// Writes v least significant byte first: 0x01020304 becomes the bytes 04 03 02 01.
QByteArray le32(std::uint32_t v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

// Builds one encoder parameter with each value stored as four little-endian bytes. For the
// long-range type the values are read as pairs, so {0, 100} gives a count of 1 and eight bytes of
// value.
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
    // With no image held this returns false without setting any status.
    if (!native_) {
        return false;
    }
    native_.reset();
    // The held source bytes are dropped after the image, since an image loaded through load_bytes
    // keeps them in stream_.
    stream_.release();
    return ok();
}

bool GfxImage::load_device(QIODevice &device)
{
    // Any earlier image is dropped first, so a failed load leaves the object without one.
    native_.reset();
    QImageReader reader(&device);
    name_picture_format(reader);
    // Qt's allocation limit (128 MB in Debian 12's Qt unless the program sets another) refuses
    // huge pictures.
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    // An empty format means no installed image plugin recognised the data.
    if (format.isEmpty()) {
        return gfx_report(GfxStatus::UnknownImageFormat);
    }
    auto data = std::make_unique<GfxImageData>();
    // Only GIF data whose reader supports animation counts as animated; that decides the frame
    // dimension and whether delay and loop properties are made.
    const bool animated = format == "gif" && reader.supportsAnimation();
    std::vector<std::int32_t> delays;
    // Reading stops at kMaxFrames, at the first failed read or at the first null frame, whichever
    // comes first.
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
        // Qt gives delays in milliseconds, stored here in hundredths of a second: 100 ms becomes
        // 10, and a negative delay becomes 0.
        delays.push_back(std::max(0, reader.nextImageDelay()) / 10);
        // Only animated GIF, TIFF and icon data go past the first frame; every other format keeps
        // one picture.
        if (!animated && format != "tiff" && format != "ico") {
            break;
        }
    }
    if (data->frames.empty()) {
        return gfx_report(GfxStatus::GenericError);
    }
    // The first frame becomes the active picture; frames stays filled only when there are two or
    // more.
    data->image = data->frames.front();
    if (data->frames.size() == 1) {
        data->frames.clear(); // one picture is only `image`, so writing to it copies nothing
    }
    data->raw_format = format_guid_of(format);
    // Animated pictures count frames along the time dimension and all others along the page
    // dimension, the one GUID that frame_count and select_active_frame accept.
    const std::string_view dimension = animated ? kFrameDimensionTime : kFrameDimensionPage;
    data->frame_dimension = QString::fromLatin1(dimension.data(), static_cast<qsizetype>(dimension.size()));
    if (animated) {
        // The delay property holds one four-byte little-endian value per frame, so three frames
        // give twelve bytes.
        GfxPropertyItemData item{kPropertyTagFrameDelay, kPropertyTagTypeLong, {}};
        for (const std::int32_t d : delays) {
            item.value += le32(static_cast<std::uint32_t>(d));
        }
        data->properties[item.id] = item;
        // Negative loop counts become 0; the count is kept as a two-byte little-endian short, so
        // only its low 16 bits survive.
        const int loops = std::max(0, reader.loopCount());
        GfxPropertyItemData loop{kPropertyTagLoopCount, kPropertyTagTypeShort, QByteArray(2, '\0')};
        loop.value[0] = static_cast<char>(loops & 0xFF);
        loop.value[1] = static_cast<char>((loops >> 8) & 0xFF);
        data->properties[loop.id] = loop;
    }
    // The new data is attached only after every step has succeeded.
    native_ = std::move(data);
    return ok();
}

bool GfxImage::load(std::string_view gbk_file_name)
{
    // The name arrives as GBK bytes and is turned into Qt text before opening; a file that cannot
    // be opened also clears any previous image.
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
    // The bytes are copied into stream_, which stays alive after a successful load so the image
    // keeps its source; a failed load releases the copy at once.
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
    // The whole image data is copy-constructed, then its lock is reset so the clone starts without
    // this image's lock state.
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
    // Only JPEG and TIFF report parameters: JPEG a transformation list of five values and a
    // quality range from 0 to 100, TIFF a compression list of LZW and none.
    if (same_guid(format_guid, kImageFormatJpeg)) {
        list.push_back(long_parameter(kEncoderTransformation, kEncoderParameterValueTypeLong, {13, 14, 15, 16, 17}));
        list.push_back(long_parameter(kEncoderQuality, kEncoderParameterValueTypeLongRange, {0, 100}));
    } else if (same_guid(format_guid, kImageFormatTiff)) {
        list.push_back(long_parameter(kEncoderCompression, kEncoderParameterValueTypeLong,
                                      {kEncoderValueCompressionLZW, kEncoderValueCompressionNone}));
    }
    // Any other known encoder yields NotImplemented and an empty list.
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
    // The stored raw format is a QString; its Latin-1 bytes are held in own so the string_view
    // passed on stays valid.
    const QByteArray own = native_->raw_format.toLatin1();
    const auto encoder = gfx_encoder_for(
        format_guid.empty() ? std::string_view(own.constData(), static_cast<std::size_t>(own.size())) : format_guid);
    if (!encoder) {
        gfx_report(GfxStatus::UnknownImageFormat);
        return {};
    }
    QByteArray out;
    // The status from encode_image is recorded through gfx_report; only the active picture is
    // handed to the encoder.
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
    // Files default to BMP when no format is given, while save_to_bytes on its own would fall back
    // to the image's own format.
    const Bytes bytes = save_to_bytes(format_guid.empty() ? kImageFormatBmp : format_guid, parameters);
    // save_to_bytes returns only bytes, so its outcome is read from GfxLastStatus.
    if (GfxLastStatus != 0) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an open,
    // short-write or commit failure leaves any existing file untouched and reports Win32Error.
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
    // With an image present the answer is NotImplemented; without one it is invalid.
    return native_ ? gfx_report(GfxStatus::NotImplemented) : invalid();
}

bool GfxImage::save_add_image(const GfxImage &image, const std::vector<GfxEncoderParameter> &)
{
    // Both images must be loaded to get NotImplemented rather than invalid.
    return native_ && image.native_ ? gfx_report(GfxStatus::NotImplemented) : invalid();
}

} // namespace lorvane::gfx
