// The text-to-number rule on any text (prices to sort by, the thread count).
#include <cmath>

#include "fuzz/fuzz_input.h"
#include "worklist/text_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const double value = text_to_number(text);
    fuzz::check(!std::isnan(value), "a number or an infinity, never NaN");
    const std::int32_t whole = text_to_int32(text);
    if (std::isfinite(value) && std::fabs(value) < 2147483647.0)
        fuzz::check(whole == static_cast<std::int32_t>(std::trunc(value)), "text_to_int32 truncates");
    return 0;
}
