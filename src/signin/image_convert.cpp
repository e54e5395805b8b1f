/*
 * Decodes a picture, optionally flattens it onto white, encodes it in the format its code picks
 * from kFormats, then writes the bytes to a file, hands them back, or both. Qt encodes four
 * formats into an in-memory buffer; GIF, which has no Qt writer in the table, is copied pixel by
 * pixel into a libgd true-colour image. Every step gives nullopt or false on failure, so nothing
 * is written or returned unless encoding succeeded.
 */
#include "signin/image_convert.h"

#include "gfx/picture_format.h"
#include "platform/gd_library.h"
#include "platform/paths.h"
#include "text/encoding.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

namespace lorvane::signin {
namespace {

struct FormatInfo {
    std::string_view extension;
    const char *qt_format; // null: Qt has no writer, see encode_gif
};

// Order follows the format codes: code n is kFormats[n - 1], so code 3 lands on the GIF entry.
constexpr std::array<FormatInfo, 5> kFormats = {{
    {".bmp", "BMP"},
    {".jpg", "JPG"},
    {".gif", nullptr},
    {".tiff", "TIFF"},
    {".png", "PNG"},
}};

const FormatInfo *format_info(int format)
{
    return format >= 1 && format <= 5 ? &kFormats[static_cast<std::size_t>(format - 1)] : nullptr;
}

// GIF keeps width and height in 16 bits; libgd writes a larger side cut to its low 16 bits.
constexpr int kGifMaxSide = 0xFFFF;

// Qt reads GIF but cannot write it; libgd writes it (reducing the colours to a palette).
std::optional<Bytes> encode_gif(const QImage &source)
{
    // Refused before libgd is asked, since a larger side would be cut.
    if (source.width() > kGifMaxSide || source.height() > kGifMaxSide) {
        return std::nullopt;
    }
    const platform::GdFunctions *gd = platform::gd();
    if (gd == nullptr) {
        return std::nullopt;
    }
    // ARGB32 makes each scan line an array of QRgb, as the loop reads it.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    gdImagePtr picture = gd->gdImageCreateTrueColor(image.width(), image.height());
    if (picture == nullptr) {
        return std::nullopt;
    }
    gd->gdImageSaveAlpha(picture, 1);
    // Blending off, so each pixel is stored with its own alpha instead of being mixed with what is
    // already there.
    gd->gdImageAlphaBlending(picture, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // gd's alpha runs from 0 (opaque) to 127 (transparent).
            const int alpha = 127 - qAlpha(pixel) / 2;
            gd->gdImageSetPixel(picture, x, y, gdTrueColorAlpha(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha));
        }
    }
    int size = 0;
    void *data = gd->gdImageGifPtr(picture, &size);
    // The image is freed before the result is checked; the encoded buffer belongs to libgd, so it
    // is copied and then released with gdFree.
    gd->gdImageDestroy(picture);
    if (data == nullptr) {
        return std::nullopt;
    }
    Bytes result(static_cast<const char *>(data), static_cast<std::size_t>(size));
    gd->gdFree(data);
    return result;
}

std::optional<Bytes> encode(const QImage &image, const FormatInfo &info)
{
    if (info.qt_format == nullptr) {
        return encode_gif(image);
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // An empty buffer counts as failure even when save reports success.
    if (!image.save(&buffer, info.qt_format) || encoded.isEmpty()) {
        return std::nullopt;
    }
    return Bytes(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

void write_file(std::string_view gbk_name, std::string_view extension, const Bytes &bytes)
{
    Text name(gbk_name);
    // "code" becomes "code.jpg", while "CODE.JPG" is kept as it is.
    if (!ends_with_ignoring_case(name, extension)) {
        name += extension;
    }
    // The GBK name is converted to UTF-8 before it becomes a platform path.
    std::ofstream out(platform::path_from_utf8(gbk_to_utf8(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

std::string_view image_extension(int format)
{
    const FormatInfo *info = format_info(format);
    return info != nullptr ? info->extension : std::string_view();
}

bool convert_image_bytes(std::string_view image, int format, std::string_view file_name, Bytes *output,
                         bool flatten_on_white)
{
    if (image.size() < 3) {
        return false;
    }
    const FormatInfo *info = format_info(format);
    if (info == nullptr) {
        return false;
    }
    QImage picture = gfx::read_picture(image);
    if (picture.isNull()) {
        return false;
    }
    if (flatten_on_white) {
        // RGB32 has no alpha channel, so transparent areas end up white.
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    std::optional<Bytes> encoded = encode(picture, *info);
    if (!encoded) {
        return false;
    }
    // Written before `output` takes the bytes, since the move below leaves `encoded` no longer
    // holding them.
    if (!trim_spaces(file_name).empty()) {
        write_file(file_name, info->extension, *encoded);
    }
    if (output != nullptr) {
        *output = std::move(*encoded);
    }
    return true;
}

} // namespace lorvane::signin
