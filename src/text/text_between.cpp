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
    const std::size_t from = start_position > 0 ? static_cast<std::size_t>(start_position - 1) : 0;
    const std::size_t start = find_text(text, start_marker, from, ignore_case);
    if (start == std::string_view::npos)
        return {};
    const std::size_t value = start + start_marker.size();
    const std::size_t end = find_text(text, end_marker, value, ignore_case);
    if (end == std::string_view::npos)
        return {};
    return Text(text.substr(value, end - value));
}

} // namespace lorvane
