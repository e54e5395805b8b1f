// Pictures read by the reader their signature names: the same pixels as Qt's own detection,
// and no image-format plugin loaded but the one that reads them.
#include "gfx/picture_format.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace lorvane::gfx {
namespace {

std::string encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

QImage sample()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
        }
    }
    return image;
}

// The image-format plugins mapped into this process, by their file names.
std::string mapped_plugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return "?";
    }
    std::string names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && names.find(line.mid(at).toStdString()) == std::string::npos) {
            names += line.mid(at).toStdString() + " ";
        }
    }
    return names;
}

// First in this program, before anything else has loaded a plugin: a PNG, then a JPEG, are read
// with no plugin but the JPEG reader's loaded.
TEST(PictureFormat, KnownSignaturesLoadNoOtherReader)
{
    const std::string jpeg = [] {
        // Not written here: Qt's writer asks every plugin whether it writes JPEG. The skin's
        // background picture is a JPEG.
        QFile file(QStringLiteral(LORVANE_SAMPLE_JPEG));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }();
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(mapped_plugins(), "");
    EXPECT_EQ(read_picture(jpeg).isNull(), false);
    const std::string plugins = mapped_plugins();
    EXPECT_NE(plugins.find("libqjpeg"), std::string::npos) << plugins;
    EXPECT_EQ(plugins.find("libqtga"), std::string::npos) << plugins;
    EXPECT_EQ(plugins.find("libqgif"), std::string::npos) << plugins;
}

TEST(PictureFormat, SignaturesNameTheirFormatAndOtherBytesNone)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\x89PNG\r\n\x1A\n", 8) + "rest", "png"},
        {"\xFF\xD8\xFF\xE0", "jpeg"},
        {"GIF87a....", "gif"},
        {"GIF89a....", "gif"},
        {"BM....", ""},
        {"\x89PN", ""},
        {"", ""},
        {"ISBN 9787111213826", ""},
    };
    for (const auto &[bytes, format] : cases) {
        EXPECT_EQ(picture_format(bytes), format) << bytes;
    }
}

TEST(PictureFormat, PicturesReadAsQtReadsThem)
{
    // Qt writes no GIF: a 2×1 one with two colours, as a captcha program writes them.
    const std::string gif("GIF89a\x02\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF"
                          ",\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0A\x00;",
                          35);
    const QImage image = sample();
    for (const std::string &bytes : {encoded(image, "png"), encoded(image, "bmp"), gif}) {
        const QImage ours = read_picture(bytes);
        const QImage qt = QImage::fromData(QByteArray::fromStdString(bytes));
        ASSERT_FALSE(ours.isNull()) << bytes.substr(0, 4);
        EXPECT_EQ(ours, qt) << bytes.substr(0, 4);
    }
    EXPECT_TRUE(read_picture("not a picture").isNull());
    EXPECT_TRUE(read_picture(std::string("\x89PNG\r\n\x1A\n", 8) + "damaged").isNull());
}

} // namespace
} // namespace lorvane::gfx
