/*
 * Lists the image encoders and turns a QImage into encoded bytes for one of them. A fixed table of
 * six codecs maps format GUIDs to a Qt writer format name, or to no name for GIF, which goes
 * through libgd obtained from platform::gd(). gfx_image_encoders builds the public codec records
 * from that table, leaving out formats Qt cannot write. encode_image finds the table row by format
 * GUID, applies the recognised encoder parameters, then hands the image to QImageWriter or to the
 * GIF path. GUIDs are compared as text without regard to letter case.
 */
#include "gfx/gfx_codecs.h"

#include <QBuffer>
#include <QImageWriter>

#include "platform/gd_library.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace lorvane::gfx {
namespace {

// One row of the encoder table; signatures holds up to two file header patterns, an empty slot
// meaning none.
struct Codec {
    std::string_view class_id;
    std::string_view format_id;
    const char *qt_format; // null: written with libgd
    std::string_view name;
    std::string_view description;
    std::string_view extensions;
    std::string_view mime;
    std::array<std::string_view, 2> signatures;
};

using namespace std::string_view_literals;

// The GDI+ built-in encoders' class ids; the icon encoder is this layer's own (GDI+ only reads
// icons) and takes the class id of GDI+'s icon decoder.
const std::array<Codec, 6> kCodecs = {{
    {"{557CF400-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatBmp,
     "bmp",
     "Built-in BMP Codec",
     "BMP",
     "*.BMP;*.DIB;*.RLE",
     "image/bmp",
     {"BM"sv, {}}},
    {"{557CF401-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatJpeg,
     "jpeg",
     "Built-in JPEG Codec",
     "JPEG",
     "*.JPG;*.JPEG;*.JPE;*.JFIF",
     "image/jpeg",
     {"\xFF\xD8"sv, {}}},
    {"{557CF402-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatGif,
     nullptr,
     "Built-in GIF Codec",
     "GIF",
     "*.GIF",
     "image/gif",
     {"GIF87a"sv, "GIF89a"sv}},
    {"{557CF405-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatTiff,
     "tiff",
     "Built-in TIFF Codec",
     "TIFF",
     "*.TIF;*.TIFF",
     "image/tiff",
     {"II*\0"sv, "MM\0*"sv}},
    {"{557CF406-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatPng,
     "png",
     "Built-in PNG Codec",
     "PNG",
     "*.PNG",
     "image/png",
     {"\x89PNG\r\n\x1A\n"sv, {}}},
    {"{557CF407-1A04-11D3-9A73-0000F81EF32E}",
     kImageFormatIcon,
     "ico",
     "Built-in ICO Codec",
     "ICO",
     "*.ICO",
     "image/x-icon",
     {"\0\0\1\0"sv, {}}},
}};

// GIF rows count as writable without loading libgd, so an absent library shows up only when
// encode_gif returns GenericError; other rows need their format name among QImageWriter's
// supported formats.
bool writable(const Codec &codec)
{
    return codec.qt_format == nullptr || QImageWriter::supportedImageFormats().contains(QByteArray(codec.qt_format));
}

// Linear search of the table; a GUID not in it gives null, which encode_image turns into
// UnknownImageFormat.
const Codec *codec_of(std::string_view format_id)
{
    for (const Codec &codec : kCodecs) {
        if (same_guid(codec.format_id, format_id)) {
            return &codec;
        }
    }
    return nullptr;
}

// GIF keeps its sides in 16 bits.
constexpr int kGifMaxSide = 0xFFFF;

// Takes ownership of picture: it is destroyed here whether or not encoding succeeds, so callers
// must not touch it afterwards. The libgd buffer is copied into a QByteArray and released with
// gdFree; a failed encode gives an empty array.
QByteArray gif_bytes(const platform::GdFunctions &gd, gdImagePtr picture)
{
    int size = 0;
    void *data = gd.gdImageGifPtr(picture, &size);
    gd.gdImageDestroy(picture);
    if (data == nullptr) {
        return {};
    }
    QByteArray out(static_cast<const char *>(data), size);
    gd.gdFree(data);
    return out;
}

// A picture of at most 256 colours (each pixel opaque or fully transparent) keeps every colour
// exactly in a palette; others go through libgd's colour reduction.
std::optional<QByteArray> encode_gif_exact(const platform::GdFunctions &gd, const QImage &image)
{
    // Maps each opaque colour to its palette index; the indices are filled in only after the whole
    // image passes the count check.
    std::unordered_map<QRgb, int> palette;
    bool transparent = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                transparent = true;
            } else if (alpha != 255) {
                // A partly transparent pixel cannot be kept in a GIF palette, so the lossy
                // true-colour path is taken instead.
                return std::nullopt;
            } else {
                palette.emplace(line[x], 0);
            }
            // The transparent slot counts against the 256 limit too, so 256 opaque colours plus
            // one clear pixel fail on the 257th slot.
            if (palette.size() + (transparent ? 1 : 0) > 256) {
                return std::nullopt;
            }
        }
    }
    gdImagePtr picture = gd.gdImageCreate(image.width(), image.height());
    if (picture == nullptr) {
        return std::nullopt;
    }
    // clear stays -1 when no pixel is transparent; the pixel loop below only uses it for alpha 0
    // pixels, so -1 is never written.
    int clear = -1;
    if (transparent) {
        // Black is allocated first as the transparent index; its RGB value is never shown for
        // pixels of that index.
        clear = gd.gdImageColorAllocate(picture, 0, 0, 0);
        gd.gdImageColorTransparent(picture, clear);
    }
    for (auto &[colour, index] : palette) {
        index = gd.gdImageColorAllocate(picture, qRed(colour), qGreen(colour), qBlue(colour));
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            gd.gdImageSetPixel(picture, x, y, qAlpha(line[x]) == 0 ? clear : palette[line[x]]);
        }
    }
    // An empty result becomes nullopt, so encode_gif falls back to the true-colour path.
    QByteArray out = gif_bytes(gd, picture);
    if (out.isEmpty()) {
        return std::nullopt;
    }
    return out;
}

GfxStatus encode_gif(const QImage &source, QByteArray &out)
{
    // Checked before libgd is looked up, so an oversized image fails with ValueOverflow even
    // without the library. Example: a 70000×10 image returns ValueOverflow.
    if (source.width() > kGifMaxSide || source.height() > kGifMaxSide) {
        return GfxStatus::ValueOverflow;
    }
    const platform::GdFunctions *gd = platform::gd();
    if (gd == nullptr) {
        return GfxStatus::GenericError;
    }
    // Non-premultiplied ARGB32 lets both paths read qAlpha and the colour channels straight from
    // each scanline.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (auto exact = encode_gif_exact(*gd, image)) {
        out = std::move(*exact);
        return GfxStatus::Ok;
    }
    gdImagePtr picture = gd->gdImageCreateTrueColor(image.width(), image.height());
    if (picture == nullptr) {
        return GfxStatus::OutOfMemory;
    }
    gd->gdImageSaveAlpha(picture, 1);
    // With blending off, setPixel stores each pixel's alpha as given instead of mixing it with
    // what is already there.
    gd->gdImageAlphaBlending(picture, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // gd's alpha runs from 0 (opaque) to 127 (transparent).
            const QRgb p = line[x];
            // Example: qAlpha 255 gives 0 (opaque), 0 gives 127, and 128 gives 127 - 64 = 63.
            gd->gdImageSetPixel(picture, x, y, gdTrueColorAlpha(qRed(p), qGreen(p), qBlue(p), 127 - qAlpha(p) / 2));
        }
    }
    out = gif_bytes(*gd, picture);
    return out.isEmpty() ? GfxStatus::GenericError : GfxStatus::Ok;
}

// Reads the first four bytes of the value as a little-endian unsigned integer; a wrong type, no
// values or fewer than four bytes give nullopt. Example: bytes 4B 00 00 00 give 75.
std::optional<std::uint32_t> long_value(const GfxEncoderParameter &parameter)
{
    if (parameter.type != kEncoderParameterValueTypeLong || parameter.number_of_values < 1 ||
        parameter.value.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(parameter.value[static_cast<std::size_t>(i)]);
    }
    return v;
}

} // namespace

// Case-insensitive equality of GUID text; strings of different length never match, so braces must
// be present in both or in neither.
bool same_guid(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::toupper(x) == std::toupper(y); });
}

// Lower-cases the Qt format name first, so "PNG" and "png" map alike; aliases such as jpg, tif and
// cur share their format's GUID.
QString format_guid_of(const QByteArray &qt_format)
{
    const QByteArray f = qt_format.toLower();
    std::string_view guid = kImageFormatMemoryBmp;
    if (f == "bmp" || f == "dib") {
        guid = kImageFormatBmp;
    } else if (f == "jpeg" || f == "jpg") {
        guid = kImageFormatJpeg;
    } else if (f == "png") {
        guid = kImageFormatPng;
    } else if (f == "gif") {
        guid = kImageFormatGif;
    } else if (f == "tif" || f == "tiff") {
        guid = kImageFormatTiff;
    } else if (f == "ico" || f == "cur") {
        guid = kImageFormatIcon;
    }
    return QString::fromLatin1(guid.data(), static_cast<qsizetype>(guid.size()));
}

std::vector<GfxImageCodecInfo> gfx_image_encoders()
{
    std::vector<GfxImageCodecInfo> out;
    for (const Codec &codec : kCodecs) {
        if (!writable(codec)) {
            continue;
        }
        GfxImageCodecInfo info;
        info.class_id = Text(codec.class_id);
        info.format_id = Text(codec.format_id);
        info.codec_name = Text(codec.name);
        info.format_description = Text(codec.description);
        info.filename_extension = Text(codec.extensions);
        info.mime_type = Text(codec.mime);
        info.flags = 0x00010000 | 0x0001 | 0x0004; // built in, encoder, supports bitmaps
        info.version = 1;
        // signature_count counts the non-empty patterns; signature_size takes the last one's
        // length, which equals the first's in every row with two.
        for (const std::string_view signature : codec.signatures) {
            if (!signature.empty()) {
                ++info.signature_count;
                info.signature_size = static_cast<std::uint32_t>(signature.size());
            }
        }
        // Patterns are concatenated back to back, each with a mask of 0xFF bytes of the same
        // length, so every byte of a pattern must match.
        for (const std::string_view signature : codec.signatures) {
            if (!signature.empty()) {
                info.signature_patterns += Text(signature);
                info.signature_masks += Text(signature.size(), '\xFF');
            }
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<GfxImageCodecInfo> gfx_encoder_for(std::string_view format_guid)
{
    // Searches a freshly built encoder list, so a format Qt cannot write, or an unknown GUID,
    // gives nullopt; the matching record is moved out of the temporary vector, which lives through
    // the loop.
    for (GfxImageCodecInfo &info : gfx_image_encoders()) {
        if (same_guid(info.format_id, format_guid)) {
            return std::move(info);
        }
    }
    return std::nullopt;
}

GfxStatus encode_image(const QImage &source, const GfxImageCodecInfo &encoder,
                       const std::vector<GfxEncoderParameter> &parameters, QByteArray &out)
{
    // Only encoder.format_id is consulted; the record's other fields play no part in encoding.
    const Codec *codec = codec_of(encoder.format_id);
    if (codec == nullptr) {
        return GfxStatus::UnknownImageFormat;
    }
    QImage image = source;
    // -1 marks a setting the caller did not give, leaving the writer's default.
    int quality = -1;
    int compression = -1;
    // Parameters are taken in order and the first invalid one ends the call before out is touched;
    // repeated quality or compression keep the last value, while repeated transformations apply
    // one after another.
    for (const GfxEncoderParameter &parameter : parameters) {
        if (same_guid(parameter.guid, kEncoderQuality) && codec->format_id == kImageFormatJpeg) {
            const auto v = long_value(parameter);
            if (!v || *v > 100) {
                return GfxStatus::InvalidParameter;
            }
            quality = static_cast<int>(*v);
        } else if (same_guid(parameter.guid, kEncoderCompression) && codec->format_id == kImageFormatTiff) {
            const auto v = long_value(parameter);
            if (!v || (*v != kEncoderValueCompressionLZW && *v != kEncoderValueCompressionNone)) {
                return GfxStatus::InvalidParameter;
            }
            // Passed to QImageWriter's compression setting: 1 for LZW, 0 for none.
            compression = *v == kEncoderValueCompressionLZW ? 1 : 0;
        } else if (same_guid(parameter.guid, kEncoderTransformation) && codec->format_id == kImageFormatJpeg) {
            const auto v = long_value(parameter);
            if (!v || *v < 13 || *v > 17) {
                return GfxStatus::InvalidParameter;
            }
            // 13-15 rotate by 90, 180, 270 degrees; 16 flips horizontally, 17 vertically.
            if (*v <= 15) {
                image = image.transformed(QTransform().rotate(90.0 * (*v - 12)));
            } else {
                image = image.mirrored(*v == 16, *v == 17);
            }
        }
        // Parameters an encoder does not list are ignored, as GDI+'s own encoders do.
    }
    // GIF takes its own path and ignores quality and compression, which are only set for JPEG and
    // TIFF.
    if (codec->qt_format == nullptr) {
        return encode_gif(image, out);
    }
    // out is emptied before QBuffer writes into it, so no bytes from an earlier call remain.
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec->qt_format);
    if (quality >= 0) {
        writer.setQuality(quality);
    }
    if (compression >= 0) {
        writer.setCompression(compression);
    }
    // JPEG holds no alpha channel, so the image is flattened to RGB32 after any transformation and
    // just before writing.
    if (codec->format_id == kImageFormatJpeg && image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(image)) {
        out.clear();
        // An unsupported format maps to UnknownImageFormat; every other writer failure, such as a
        // device error, maps to GenericError.
        return writer.error() == QImageWriter::UnsupportedFormatError ? GfxStatus::UnknownImageFormat
                                                                      : GfxStatus::GenericError;
    }
    return GfxStatus::Ok;
}

} // namespace lorvane::gfx
