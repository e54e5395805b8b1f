#include "text/text_between.h"

namespace lorvane {

Text text_between(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                  long long start_position, bool ignore_case)
{
    const bool quoted = start_marker.find(kQuoteToken) != std::string_view::npos ||
                        end_marker.find(kQuoteToken) != std::string_view::npos;
    Text start_storage;
    Text end_storage;
    if (quoted) {
        start_storage = replace_all(start_marker, kQuoteToken, "\"");
        end_storage = replace_all(end_marker, kQuoteToken, "\"");
        start_marker = start_storage;
        end_marker = end_storage;
    }
    std::size_t from = start_position > 0 ? static_cast<std::size_t>(start_position - 1) : 0;
    // A position on the second byte of a character searches from the character after it.
    if (from < text.size() && !starts_character(text, from))
        ++from;
    std::size_t start = find_text(text, start_marker, from, ignore_case);
    // A start marker ending in a lone lead byte can match the first half of a character; the
    // value would then begin on a second byte.
    while (start != std::string_view::npos && !starts_character(text, start + start_marker.size(), start))
        start = find_text(text, start_marker, start + gbk_char_length(text, start), ignore_case);
    if (start == std::string_view::npos)
        return {};
    const std::size_t value = start + start_marker.size();
    const std::size_t end = find_text(text, end_marker, value, ignore_case);
    if (end == std::string_view::npos)
        return {};
    return Text(text.substr(value, end - value));
}

} // namespace lorvane
