/*
 * Translates between Qt image formats and the layer's GDI+ pixel-format numbers, and converts
 * images between Qt formats. pixel_format_of always gives some number, while qt_format_of answers
 * only for the formats it lists, so the two are not inverses. Grayscale8 maps to 8bpp indexed and
 * comes back as Indexed8, and RGB888 maps to 24bpp RGB and comes back as BGR888.
 */
#include "gfx/gfx_pixel_formats.h"

#include "gfx/gfx_types.h"

namespace lorvane::gfx {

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
    // Every format not listed above, ARGB32 itself included, lands here.
    default:
        return kPixelFormat32bppARGB;
    }
}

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
    // Formats with no listed Qt layout, such as 16bpp grayscale and both 64bpp ones, give nullopt,
    // so callers must check before use.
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
    // Only a conversion into Indexed8 from another format gets a dither flag; an Indexed8 source
    // converts with Qt's default flags.
    if (format == QImage::Format_Indexed8 && image.format() != QImage::Format_Indexed8) {
        return image.convertToFormat(format, Qt::ThresholdDither);
    }
    return image.convertToFormat(format);
}

} // namespace lorvane::gfx
