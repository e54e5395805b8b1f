// Pictures: damaged bytes, frames and delays, encoders and their parameters, pixel locking,
// and the memory stream that keeps loaded bytes.
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_memory_stream.h"
#include "gfx/gfx_status.h"
#include "gfx_test_support.h"
#include "support/test_paths.h"

#include <filesystem>
#include <gd.h>
#include <gtest/gtest.h>

namespace lorvane::gfx::test {
namespace {

// A 40 × 30 picture with detail, so that a cut lands inside its compressed data.
std::string detailed_picture(std::string_view format)
{
    GfxBitmap bitmap;
    bitmap.create(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bitmap.set_pixel(x, y,
                             0xFF000000U | static_cast<Argb>(x * 6 << 16) | static_cast<Argb>(y * 8 << 8) |
                                 static_cast<Argb>((x ^ y) * 4));
        }
    }
    return bitmap.save_to_bytes(format);
}

// Cut pictures never crash: each load either fails with a status and holds nothing, or (as
// GDI+ does for a JPEG whose image data is cut) gives a picture of the full size. A cut inside
// the headers always fails.
TEST(GfxImages, TruncatedJpegAndPngGiveAStatusNeverACrash)
{
    for (const std::string_view format : {kImageFormatJpeg, kImageFormatPng}) {
        SCOPED_TRACE(std::string(format));
        const std::string whole = detailed_picture(format);
        ASSERT_GT(whole.size(), 200U);
        for (const std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{10}, std::size_t{30},
                                         whole.size() / 3, whole.size() / 2, whole.size() - 10, whole.size() - 1}) {
            SCOPED_TRACE(length);
            GfxImage image;
            const bool loaded = image.load_bytes(std::string_view(whole).substr(0, length));
            if (loaded) {
                EXPECT_EQ(GfxLastStatus, 0);
                EXPECT_EQ(image.width(), 40U);
                EXPECT_EQ(image.height(), 30U);
            } else {
                EXPECT_NE(GfxLastStatus, 0);
                EXPECT_FALSE(image.has_object());
                EXPECT_EQ(image.width(), 0U); // a query on nothing gives 0
                EXPECT_EQ(GfxLastStatus, 2);
            }
            if (length <= 30) {
                EXPECT_FALSE(loaded);
            }
            if (format == kImageFormatJpeg && length == whole.size() - 10) {
                EXPECT_TRUE(loaded); // its image data cut: decoded as far as it goes
            }
            if (format == kImageFormatPng && length == whole.size() / 2) {
                EXPECT_FALSE(loaded); // libpng stops at the missing image data
            }
        }
    }
    GfxImage image;
    EXPECT_FALSE(image.load_bytes("not a picture at all"));
    EXPECT_EQ(GfxLastStatus, 13);
    EXPECT_FALSE(image.load("/nonexistent/lorvane/picture.png"));
    EXPECT_EQ(GfxLastStatus, 10);
}

// Two frames (red, then blue, each with its own palette), 10 and 20 hundredths of a second.
std::string animated_gif()
{
    gdImagePtr first = gdImageCreate(3, 2);
    gdImagePtr second = gdImageCreate(3, 2);
    gdImageColorAllocate(first, 255, 0, 0);
    gdImageColorAllocate(second, 0, 0, 255);
    int size = 0;
    void *begin = gdImageGifAnimBeginPtr(first, &size, 1, 0);
    std::string bytes(static_cast<const char *>(begin), static_cast<std::size_t>(size));
    gdFree(begin);
    void *one = gdImageGifAnimAddPtr(first, &size, 1, 0, 0, 10, gdDisposalNone, nullptr);
    bytes.append(static_cast<const char *>(one), static_cast<std::size_t>(size));
    gdFree(one);
    void *two = gdImageGifAnimAddPtr(second, &size, 1, 0, 0, 20, gdDisposalNone, nullptr);
    bytes.append(static_cast<const char *>(two), static_cast<std::size_t>(size));
    gdFree(two);
    void *end = gdImageGifAnimEndPtr(&size);
    bytes.append(static_cast<const char *>(end), static_cast<std::size_t>(size));
    gdFree(end);
    gdImageDestroy(first);
    gdImageDestroy(second);
    return bytes;
}

TEST(GfxImages, AnimatedGifHasTimeFramesWithTheirDelays)
{
    GfxBitmap gif;
    ASSERT_TRUE(gif.load_bytes(animated_gif()));
    EXPECT_EQ(gif.frame_dimensions(), std::vector<Text>{Text(kFrameDimensionTime)});
    EXPECT_EQ(gif.frame_count(kFrameDimensionTime), 2U);
    EXPECT_EQ(gif.frame_count(kFrameDimensionPage), 0U);
    EXPECT_EQ(GfxLastStatus, 2);
    std::vector<std::int32_t> delays;
    ASSERT_TRUE(gif.frame_delays(delays));
    EXPECT_EQ(delays, (std::vector<std::int32_t>{10, 20}));
    const auto item = gif.property_item(kPropertyTagFrameDelay);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->length, 8U);
    EXPECT_EQ(item->type, kPropertyTagTypeLong);
    EXPECT_EQ(gif.pixel(0, 0), 0xFFFF0000);
    ASSERT_TRUE(gif.select_active_frame(kFrameDimensionTime, 1));
    EXPECT_EQ(gif.pixel(0, 0), 0xFF0000FF);
    EXPECT_FALSE(gif.select_active_frame(kFrameDimensionTime, 2));

    // A still picture has no delays, and asking for a property it lacks says PropertyNotFound.
    GfxBitmap still;
    ASSERT_TRUE(still.load_bytes(sample_picture(kImageFormatPng)));
    EXPECT_FALSE(still.frame_delays(delays));
    EXPECT_FALSE(still.property_item(kPropertyTagFrameDelay).has_value());
    EXPECT_EQ(GfxLastStatus, 19);
    EXPECT_EQ(still.frame_count(kFrameDimensionPage), 1U);
}

TEST(GfxImages, EncodersAreFoundByFormatAndTakeTheirParameters)
{
    std::vector<Text> formats;
    for (const GfxImageCodecInfo &codec : gfx_image_encoders()) {
        formats.push_back(codec.format_id);
        EXPECT_EQ(codec.class_id.size(), 38U);
        EXPECT_GT(codec.signature_count, 0U);
    }
    for (const std::string_view wanted :
         {kImageFormatBmp, kImageFormatJpeg, kImageFormatPng, kImageFormatGif, kImageFormatTiff, kImageFormatIcon}) {
        EXPECT_NE(std::find(formats.begin(), formats.end(), Text(wanted)), formats.end()) << wanted;
    }
    const auto bmp = gfx_encoder_for("{b96b3cab-0728-11d3-9d7b-0000f81ef32e}"); // GUID texts ignore case
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->mime_type, "image/bmp");
    EXPECT_FALSE(gfx_encoder_for(kImageFormatMemoryBmp).has_value());

    GfxBitmap picture;
    ASSERT_TRUE(picture.load_bytes(detailed_picture(kImageFormatPng)));
    const auto quality = [](std::uint32_t q) {
        return GfxEncoderParameter{Text(kEncoderQuality), 1, kEncoderParameterValueTypeLong,
                                   Bytes{static_cast<char>(q), 0, 0, 0}};
    };
    const std::string rough = picture.save_to_bytes(kImageFormatJpeg, {quality(5)});
    const std::string fine = picture.save_to_bytes(kImageFormatJpeg, {quality(95)});
    ASSERT_FALSE(rough.empty());
    EXPECT_LT(rough.size(), fine.size());
    EXPECT_TRUE(picture.save_to_bytes(kImageFormatJpeg, {quality(101)}).empty());
    EXPECT_EQ(GfxLastStatus, 2);
    const auto jpeg_parameters = picture.encoder_parameter_list(kImageFormatJpeg);
    EXPECT_TRUE(std::any_of(jpeg_parameters.begin(), jpeg_parameters.end(),
                            [](const GfxEncoderParameter &p) { return p.guid == kEncoderQuality; }));
    EXPECT_TRUE(picture.encoder_parameter_list(kImageFormatBmp).empty());
    EXPECT_EQ(GfxLastStatus, 6);

    // TIFF and icon are written by Qt's image-format plugins.
    for (const std::string_view format : {kImageFormatTiff, kImageFormatIcon}) {
        GfxImage back;
        ASSERT_TRUE(back.load_bytes(picture.save_to_bytes(format))) << format;
        EXPECT_EQ(back.raw_format(), Text(format));
        EXPECT_EQ(back.width(), 40U);
    }
    // A blank bitmap's own format (MemoryBMP) has no encoder: saving it as bytes needs a format.
    GfxBitmap blank;
    blank.create(2, 2);
    EXPECT_TRUE(blank.save_to_bytes().empty());
    EXPECT_EQ(GfxLastStatus, 13);
}

TEST(GfxImages, LockedBitsWriteBackIntoTheBitmap)
{
    GfxBitmap bitmap;
    ASSERT_TRUE(bitmap.create(4, 4));
    GfxBitmapData data;
    ASSERT_TRUE(
        bitmap.lock_bits(GfxRect{1, 1, 2, 2}, kImageLockModeWrite | kImageLockModeRead, kPixelFormat32bppARGB, data));
    EXPECT_EQ(data.width, 2U);
    GfxBitmapData again;
    EXPECT_FALSE(bitmap.lock_bits(GfxRect{0, 0, 1, 1}, kImageLockModeRead, kPixelFormat32bppARGB, again));
    EXPECT_EQ(GfxLastStatus, 8);
    // 32bppARGB keeps B, G, R, A in memory.
    auto *row = static_cast<std::uint8_t *>(data.scan0);
    row[0] = 0x30;
    row[1] = 0x20;
    row[2] = 0x10;
    row[3] = 0xFF;
    ASSERT_TRUE(bitmap.unlock_bits(data));
    EXPECT_EQ(bitmap.pixel(1, 1), 0xFF102030);
    EXPECT_EQ(bitmap.pixel(0, 0), 0U);
    EXPECT_FALSE(bitmap.unlock_bits(data));
    // A wrapped buffer is painted in place.
    std::vector<std::uint8_t> pixels(4 * 2 * 2, 0);
    GfxBitmap wrapped;
    ASSERT_TRUE(wrapped.create(2, 2, 8, kPixelFormat32bppARGB, pixels.data()));
    ASSERT_TRUE(wrapped.set_pixel(1, 1, 0xFF0000FF));
    EXPECT_EQ(pixels[12], 0xFF);
    EXPECT_FALSE(wrapped.create(2, 2, 7, kPixelFormat32bppARGB, pixels.data())); // stride not a multiple of 4
    EXPECT_EQ(GfxLastStatus, 2);
}

TEST(GfxImages, LoadedBytesAreKeptInTheImagesOwnStream)
{
    GfxMemoryStream stream;
    QIODevice *device = stream.create("abc", 6);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(stream.size(), 6U);
    EXPECT_EQ(stream.read_all(), std::string("abc\0\0\0", 6));
    stream.release();
    EXPECT_EQ(stream.size(), 0U);
    EXPECT_EQ(stream.stream(), nullptr);

    // File names are GBK (or UTF-16): "图片.png" is a file the system sees in its own encoding.
    lorvane::test::TemporaryFolder folder;
    GfxBitmap picture;
    ASSERT_TRUE(picture.load_bytes(sample_picture(kImageFormatPng)));
    const Text gbk_name = folder.path().string() + "/\xCD\xBC\xC6\xAC.png";
    ASSERT_TRUE(picture.save(gbk_name, kImageFormatPng));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / std::filesystem::path(u8"图片.png")));
    GfxImage back;
    ASSERT_TRUE(back.load(gbk_name));
    EXPECT_EQ(back.raw_format(), Text(kImageFormatPng));
    EXPECT_EQ(back.width(), 4U);
}

} // namespace
} // namespace lorvane::gfx::test
