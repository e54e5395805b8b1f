// convert_image_bytes: the five format codes, the file name rules, the white background.
#include "signin/image_convert.h"

#include "../ui/qt_application.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace lorvane::signin {
namespace {

using lorvane::test::read_file_bytes;

// A 20x10 picture: left half opaque red, right half fully transparent.
Bytes half_transparent_png()
{
    // Format_ARGB32 keeps alpha, so the right half stays fully transparent after the fill. The
    // saved PNG carries that alpha into the flattening test.
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG bytes are copied out of the QByteArray, which goes out of scope when the function
    // returns.
    return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Decodes with QImageReader so the caller can also learn which format Qt detected. The format is
// queried before read(), and input that cannot be decoded gives a null QImage.
QImage decode(const Bytes &bytes, QByteArray *format = nullptr)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    if (format != nullptr) {
        *format = reader.format();
    }
    return reader.read();
}

struct FormatCase {
    int code;
    const char *extension;
    const char *qt_format;
};

class ImageFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormats, EncodesInTheCodesFormat)
{
    Bytes output;
    // With an empty file name, only the output buffer is filled.
    ASSERT_TRUE(convert_image_bytes(half_transparent_png(), GetParam().code, {}, &output));
    QByteArray format;
    const QImage image = decode(output, &format);
    // The format is checked by decoding rather than by name, so each code must really produce its
    // encoding at 20 by 10.
    EXPECT_EQ(format, QByteArray(GetParam().qt_format));
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image_extension(GetParam().code), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Codes, ImageFormats,
                         ::testing::Values(FormatCase{1, ".bmp", "bmp"}, FormatCase{2, ".jpg", "jpeg"},
                                           FormatCase{3, ".gif", "gif"}, FormatCase{4, ".tiff", "tiff"},
                                           FormatCase{5, ".png", "png"}));

// GIF and JPEG keep a picture's sides in 16 bits: a picture too wide for the format must fail
// rather than give a file whose size no reader agrees with (libgd wrote GIF sides cut to 16 bits).
TEST(ConvertImageBytes, APictureTooWideForTheFormatFailsOrKeepsItsSize)
{
    // 70000 is above 65535, the most a 16-bit side can hold. Two rows keep the picture small in
    // memory.
    QImage wide(70000, 2, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "PNG"));
    const Bytes source(png.constData(), static_cast<std::size_t>(png.size()));
    for (int code = kImageBmp; code <= kImagePng; ++code) {
        SCOPED_TRACE(image_extension(code));
        Bytes output;
        // Failing is allowed, but a success must decode back to the full width rather than a width
        // cut to 16 bits.
        if (convert_image_bytes(source, code, {}, &output)) {
            EXPECT_EQ(decode(output).size(), QSize(70000, 2));
        }
    }
}

TEST(ConvertImageBytes, RefusesWhatItCannotEncodeAndLeavesTheOutputAlone)
{
    Bytes output = "untouched";
    // Each of these must fail without writing to output: two bytes, text that is no picture, and
    // the codes 0 and 6, which lie outside 1 to 5.
    EXPECT_FALSE(convert_image_bytes("ab", 2, {}, &output));
    EXPECT_FALSE(convert_image_bytes("not a picture at all", 2, {}, &output));
    EXPECT_FALSE(convert_image_bytes(half_transparent_png(), 0, {}, &output));
    EXPECT_FALSE(convert_image_bytes(half_transparent_png(), 6, {}, &output));
    EXPECT_EQ(output, "untouched");
    EXPECT_EQ(image_extension(6), "");
}

TEST(ConvertImageBytes, OutputMayBeTheInputItself)
{
    Bytes captcha = half_transparent_png();
    // Input and output are the same Bytes object, so the source must be fully decoded before the
    // output is written.
    ASSERT_TRUE(convert_image_bytes(captcha, kImageJpeg, {}, &captcha));
    QByteArray format;
    decode(captcha, &format);
    EXPECT_EQ(format, "jpeg");
}

struct NameCase {
    const char *given;
    const char *written; // empty: no file
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ExtensionIsAddedUnlessPresent)
{
    lorvane::test::TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    // Names are joined to the folder path, except that empty or all-space names are passed as they
    // are. Both kinds must still convert successfully and write no file.
    const Text given = std::string(GetParam().given).empty() ? Text() : base + GetParam().given;
    const bool blank = trim_spaces(GetParam().given).empty();
    ASSERT_TRUE(convert_image_bytes(half_transparent_png(), kImageJpeg, blank ? Text(GetParam().given) : given));
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    if (std::string(GetParam().written).empty()) {
        EXPECT_TRUE(files.empty());
    } else {
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], GetParam().written);
        QByteArray format;
        decode(read_file_bytes(folder / GetParam().written), &format);
        EXPECT_EQ(format, "jpeg");
    }
}

// The extension is added when missing and compared case-insensitively when present, so a.JPG is
// kept but a.png gains .jpg.
INSTANTIATE_TEST_SUITE_P(Names, FileNames,
                         ::testing::Values(NameCase{"a.JPG", "a.JPG"}, NameCase{"a", "a.jpg"},
                                           NameCase{"a.png", "a.png.jpg"}, NameCase{"   ", ""}, NameCase{"", ""}));

TEST(ConvertImageBytes, FileNameInGbk)
{
    lorvane::test::TemporaryFolder folder;
    // The name is given in GBK bytes, and the file must appear under its UTF-8 name with .png
    // added.
    const Text name = folder.path().string() + "/\xD1\xE9\xD6\xA4\xC2\xEB"; // 验证码
    ASSERT_TRUE(convert_image_bytes(half_transparent_png(), kImagePng, name));
    EXPECT_TRUE(std::filesystem::exists(folder / "验证码.png"));
}

TEST(ConvertImageBytes, WhiteBackgroundReplacesTransparency)
{
    Bytes flat;
    ASSERT_TRUE(convert_image_bytes(half_transparent_png(), kImagePng, {}, &flat, true));
    const QImage flattened = decode(flat);
    // Pixel (15,5) lies in the transparent right half and becomes white, while (5,5) in the red
    // half keeps its colour.
    EXPECT_EQ(flattened.pixel(15, 5), qRgb(255, 255, 255));
    EXPECT_EQ(flattened.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_FALSE(flattened.hasAlphaChannel());

    Bytes kept;
    ASSERT_TRUE(convert_image_bytes(half_transparent_png(), kImagePng, {}, &kept));
    // Without the flag, the transparent half keeps alpha 0.
    EXPECT_EQ(qAlpha(decode(kept).pixel(15, 5)), 0);
}

} // namespace
} // namespace lorvane::signin
