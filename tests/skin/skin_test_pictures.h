#pragma once
// Pictures for the skin's window tests: encoded bytes, and a flat picture of one colour, so that
// what shows through can be told.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace lorvane::skin::test_pictures {

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray flat_picture(QColor colour, const char *format = "PNG")
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, format);
}

} // namespace lorvane::skin::test_pictures
