#pragma once
// Pictures read by their signature's reader alone. Told nothing (or even told the format, unless
// it may not look further), Qt's image reader asks every image-format plugin whether it reads
// the bytes, and so loads all nine of them: 10–15 ms of the program's start, before its first
// window. Header only, so the layers that decode pictures use it without linking this one.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <string_view>

namespace lorvane::gfx {

// "png", "jpeg" or "gif", whose signatures nothing else starts with; empty for any other bytes.
inline const char *picture_format(std::string_view bytes)
{
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
        return "png";
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return "gif";
    }
    return "";
}

// Gives `reader` the format its device's bytes begin with, when they begin with a known
// signature; other bytes are left to Qt to recognise, as before.
inline void name_picture_format(QImageReader &reader)
{
    const QByteArray head = reader.device() != nullptr ? reader.device()->peek(8) : QByteArray();
    const char *format = picture_format(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    if (*format != '\0') {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
}

// The picture in `bytes` (a null image when they hold none).
inline QImage read_picture(std::string_view bytes)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    name_picture_format(reader);
    return reader.read();
}

// The picture in file `path` (a null image when it holds none or cannot be read).
inline QImage read_picture_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    QImageReader reader(&file);
    name_picture_format(reader);
    return reader.read();
}

} // namespace lorvane::gfx
