// The graphics layer's pictures from bytes: untrusted bytes through Qt's decoders into a
// GfxBitmap, every frame selected, the picture drawn stretched and rotated into small bitmaps,
// and saved again in one of four formats, which must load back.
#include "gfx/gfx_image.h"
#include "fuzz/fuzz_input.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_status.h"

#include <QImageReader>

#include <algorithm>
#include <array>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A crafted header can announce any size; 8 MB keeps each input fast (the program keeps
    // Qt's own limit).
    QImageReader::setAllocationLimit(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    using namespace lorvane::gfx;
    lorvane::fuzz::FuzzInput input(data, size);
    const std::uint8_t switches = input.byte();
    constexpr std::array<std::string_view, 4> formats{kImageFormatPng, kImageFormatBmp, kImageFormatGif,
                                                      kImageFormatJpeg};
    const std::string_view format = formats[switches & 0x03];
    const auto angle = static_cast<float>((switches >> 2) * 6);

    GfxBitmap picture;
    if (!picture.load_bytes(input.rest())) {
        lorvane::fuzz::check(!picture.has_object() && GfxLastStatus != 0, "a failed load holds nothing and says why");
        return 0;
    }
    lorvane::fuzz::check(picture.width() > 0 && picture.height() > 0, "a loaded picture has pixels");
    const std::vector<Text> dimensions = picture.frame_dimensions();
    lorvane::fuzz::check(dimensions.size() == 1, "one frame dimension");
    const std::uint32_t frames = picture.frame_count(dimensions[0]);
    lorvane::fuzz::check(frames >= 1, "at least one frame");
    std::vector<std::int32_t> delays;
    if (picture.frame_delays(delays)) {
        lorvane::fuzz::check(delays.size() == frames, "one delay per frame");
    }
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(frames, 4); ++i) {
        lorvane::fuzz::check(picture.select_active_frame(dimensions[0], i), "every frame can be selected");
    }

    GfxBitmap canvas;
    canvas.create(32, 32);
    GfxGraphics graphics;
    lorvane::fuzz::check(graphics.create(canvas), "a graphics on a new bitmap");
    lorvane::fuzz::check(graphics.draw_image_whole(picture, GfxRectF{0, 0, 32, 32}), "the picture draws");
    graphics.delete_object();
    GfxBitmap turned;
    lorvane::fuzz::check(
        picture.rotate_into(angle, turned, 0xFF808080, InterpolationMode::NearestNeighbor, GfxSizeF{24, 24}),
        "the picture rotates");
    lorvane::fuzz::check(turned.width() == 24 && turned.height() == 24, "the rotated bitmap has the size asked");

    if (picture.width() <= 1024 && picture.height() <= 1024) {
        const Bytes saved = picture.save_to_bytes(format);
        lorvane::fuzz::check(!saved.empty(), "a picture saves");
        GfxImage back;
        lorvane::fuzz::check(back.load_bytes(saved), "what was saved loads");
        lorvane::fuzz::check(back.width() == picture.width() && back.height() == picture.height(), "the size survives");
    }
    return 0;
}
