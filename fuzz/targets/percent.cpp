// percent_decode (and, as a check, percent_encode of the same bytes, which must decode back).
#include "fuzz/fuzz_input.h"
#include "text/percent_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    // Bit 0 of the first byte is handed to percent_decode as its second argument, bit 1 becomes
    // keep_safe.
    const std::uint8_t switches = input.byte();
    const std::string_view text = input.rest();

    const Text decoded = percent_decode(text, (switches & 1) != 0);
    // The length bound is checked only when bit 0 is clear.
    if ((switches & 1) == 0)
        fuzz::check(decoded.size() <= text.size(), "decoding never makes the text longer");

    const bool keep_safe = (switches & 2) != 0;
    const Text encoded = percent_encode(text, keep_safe, false);
    // The round trip is checked with the third argument false; keep_safe comes from the input.
    fuzz::check(percent_decode(encoded) == text, "percent_decode(percent_encode(x)) == x");
    // With the third argument true the result is not checked; the call only has to survive any
    // text.
    percent_encode(text, keep_safe, true);
    return 0;
}
