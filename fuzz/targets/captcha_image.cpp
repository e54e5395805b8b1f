// The captcha picture's conversion: untrusted image bytes through Qt's decoders, then re-encoded
// in one of the five formats (GIF through libgd's encoder), optionally flattened on white. A GIF
// result is read back through libgd's decoder, which must accept what libgd wrote.
#include <gd.h>

#include "fuzz/fuzz_input.h"
#include "signin/image_convert.h"

#include <QImageReader>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A crafted header can announce a picture of any size, and decoding and re-encoding millions
    // of pixels takes seconds per input. 8 MB (two million pixels) is still far beyond a
    // captcha and keeps the fuzzer at hundreds of inputs a second; the program keeps Qt's own
    // limit.
    QImageReader::setAllocationLimit(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const std::uint8_t switches = input.byte();
    const int format = 1 + (switches & 0x07) % 5;
    const bool flatten = (switches & 0x08) != 0;
    const std::string_view image = input.rest();

    Bytes output;
    if (!signin::convert_image_bytes(image, format, {}, &output, flatten))
        return 0;
    fuzz::check(!output.empty(), "a converted picture has bytes");
    if (format == signin::kImageGif) {
        gdImagePtr back = gdImageCreateFromGifPtr(static_cast<int>(output.size()), output.data());
        fuzz::check(back != nullptr, "libgd reads the GIF it wrote");
        gdImageDestroy(back);
    }
    return 0;
}
