// base64_decode on any text; the bytes also go through base64_encode, which must decode back.
#include "text/base64.h"
#include "fuzz/fuzz_input.h"

// The first byte only supplies the strip switch; everything after it is the text, so the round
// trip is checked on arbitrary bytes, not only on base64 characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    // flag() keeps only the low bit of the first byte; an empty input gives false and an empty
    // text.
    const bool strip = input.flag();
    const std::string_view text = input.rest();

    const Bytes decoded = base64_decode(text, strip);
    // Rounding up counts a partial group as a whole one: 5 characters allow (5 + 3) / 4 * 3 = 6
    // bytes.
    fuzz::check(decoded.size() <= (text.size() + 3) / 4 * 3, "three bytes at most per group of four");

    const Text encoded = base64_encode(text);
    // For example, 4 bytes start two groups, so (4 + 2) / 3 * 4 = 8 characters.
    fuzz::check(encoded.size() == (text.size() + 2) / 3 * 4, "four characters per started group");
    fuzz::check(base64_decode(encoded) == text, "base64_decode(base64_encode(x)) == x");
    fuzz::check(base64_decode(encoded, true) == strip_trailing_zero_bytes(text), "stripped round trip");
    return 0;
}
