// text_between and the searches under it: the text, both markers, the start position and the
// case switch all come from the input.
#include "text/text_between.h"
#include "fuzz/fuzz_input.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const bool ignore_case = input.flag();
    // Mostly small positions (inside the text), sometimes any 64-bit value.
    const std::uint8_t kind = input.byte();
    const long long start = (kind & 0x80) != 0 ? input.number() : static_cast<long long>(kind) - 4;
    const std::string_view start_marker = input.text();
    const std::string_view end_marker = input.text();
    const std::string_view text = input.rest();

    const Text between = text_between(text, start_marker, end_marker, start, ignore_case);
    fuzz::check(between.size() <= text.size(), "text_between gives no more than the text");
    fuzz::check(between.empty() || text.find(between) != std::string_view::npos,
                "text_between gives a part of the text");

    const std::size_t found = find_text(text, start_marker, 0, ignore_case);
    fuzz::check(found == std::string_view::npos || found + start_marker.size() <= text.size(),
                "find_text finds inside the text");
    replace_all(text, start_marker.empty() ? std::string_view("x") : start_marker, end_marker);
    trim_spaces(text);
    return 0;
}
