// Pictures: damaged bytes, frames and delays, encoders and their parameters, pixel locking,
// and the memory stream that keeps loaded bytes.
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_memory_stream.h"
#include "gfx/gfx_status.h"
#include "gfx_test_support.h"
#include "support/test_paths.h"

#include <QBuffer>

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

// The bytes behind a loaded picture are only read: a decoder that seeks past their end finds
// nothing there (a writable buffer would grow to the position, filled with zeros), and nothing
// can be written into them.
TEST(GfxImages, TheMemoryStreamOnlyReadsItsBytes)
{
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "attached" : "created");
        GfxMemoryStream stream;
        QBuffer source;
        source.setData("abc", 3);
        ASSERT_TRUE(attached ? stream.attach(&source) : stream.create("abc") != nullptr);
        QIODevice *device = stream.stream();
        EXPECT_FALSE(device->seek(1 << 20));
        EXPECT_TRUE(device->seek(3));
        EXPECT_EQ(device->write("x", 1), -1);
        ASSERT_EQ(stream.size(), 3U);
        EXPECT_EQ(stream.read_all(), "abc");
        EXPECT_TRUE(device->seek(1));
        EXPECT_EQ(device->readAll(), QByteArray("bc"));
    }
}

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type; // 3 SHORT, 4 LONG
    std::uint32_t count;
    std::uint32_t value; // the value itself, or where the values lie
};

// A little-endian TIFF: the header, `pixels` from offset 8, then one directory of `entries`.
std::string little_tiff(std::string_view pixels, const std::vector<TiffEntry> &entries, std::uint32_t next)
{
    const auto put = [](std::string &out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    std::string out("II*\0", 4);
    put(out, static_cast<std::uint32_t>(8 + pixels.size()), 4);
    out += pixels;
    put(out, static_cast<std::uint32_t>(entries.size()), 2);
    for (const TiffEntry &e : entries) {
        put(out, e.tag, 2);
        put(out, e.type, 2);
        put(out, e.count, 4);
        put(out, e.value, 4);
    }
    put(out, next, 4);
    return out;
}

// Eight grey pixels: 4 × 2, one strip.
constexpr std::string_view kGreyPixels("\x00\x07\x0E\x15\x1C\x23\x2A\x31", 8);

// A grey picture of `width` × `height` in one strip (the grey pixels at offset 8) whose strip
// byte counts are `counts` LONGs at `counts_at` (a single count is held in the entry itself).
std::string grey_tiff(std::uint32_t width, std::uint32_t height, std::uint32_t counts, std::uint32_t counts_at)
{
    return little_tiff(kGreyPixels,
                       {{256, 4, 1, width},
                        {257, 4, 1, height},
                        {258, 3, 1, 8},
                        {259, 3, 1, 1},
                        {262, 3, 1, 1},
                        {273, 4, 1, 8},
                        {277, 3, 1, 1},
                        {278, 4, 1, height},
                        {279, 4, counts, counts_at}},
                       0);
}

// What lies past a picture's end is not there: a picture whose tables are placed there is
// refused with a status. The first case is the image fuzz target's find, byte for byte: 513
// strip byte counts at 0xFFFFF608, where one seek made a 4 GB block of zeros (out of memory);
// the second puts the same table in an otherwise whole picture. The decoders' allocation
// limit stays in force: a picture that announces 900 MB of pixels is refused unread.
TEST(GfxImages, APictureWhoseTablesLiePastItsEndIsRefused)
{
    const std::string found = little_tiff(kGreyPixels,
                                          {{0x8100, 3, 1, 4},
                                           {257, 3, 1, 2},
                                           {258, 3, 1, 8},
                                           {259, 3, 1, 1},
                                           {262, 3, 1, 1},
                                           {273, 4, 1, 8},
                                           {277, 3, 1, 1},
                                           {278, 3, 1, 2},
                                           {279, 4, 513, 0xFFFFF608}},
                                          0xFF);
    ASSERT_EQ(found.size(), 130U);

    const std::string huge = grey_tiff(30000, 30000, 1, 30000 * 30000);
    for (const std::string &bytes : {found, grey_tiff(4, 2, 513, 0xFFFFF608), huge}) {
        SCOPED_TRACE(bytes == found ? "found" : bytes == huge ? "huge" : "whole");
        GfxImage picture;
        EXPECT_FALSE(picture.load_bytes(bytes));
        EXPECT_EQ(GfxLastStatus, static_cast<std::int32_t>(GfxStatus::GenericError));
        EXPECT_FALSE(picture.has_object());
    }
    // The same picture with its one count in its entry decodes.
    GfxBitmap whole;
    ASSERT_TRUE(whole.load_bytes(grey_tiff(4, 2, 1, 8)));
    EXPECT_EQ(whole.width(), 4U);
    EXPECT_EQ(whole.height(), 2U);
    EXPECT_EQ(whole.pixel(1, 0), 0xFF070707U);
    EXPECT_EQ(whole.pixel(3, 1), 0xFF313131U);
}

} // namespace
} // namespace lorvane::gfx::test
