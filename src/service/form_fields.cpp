/*
 * Splits form bodies and Cookie headers into name/value pairs, comparing names byte for byte
 * without percent-decoding or case folding; both return the first match or all matches in their
 * input order.
 */
#include "service/form_fields.h"

#include <vector>

namespace lorvane::service {

std::optional<std::string> form_field(std::string_view body, std::string_view name)
{
    std::size_t pos = 0;
    // The <= lets an empty body or a trailing '&' yield one last empty pair. In "a=1&b&c=3", field
    // "b" gives "" and field "c" gives "3".
    while (pos <= body.size()) {
        std::size_t end = body.find('&', pos);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view pair = body.substr(pos, end - pos);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name)
            return std::string(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        pos = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> cookie_values(std::string_view header, std::string_view name)
{
    std::vector<std::string> values;
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::size_t end = header.find(';', pos);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view pair = header.substr(pos, end - pos);
        // Only spaces around each pair are trimmed. Pairs without '=' are skipped and every match
        // is kept, so "sid=1; x=2; sid=3" gives {"1", "3"}.
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        while (!pair.empty() && pair.back() == ' ')
            pair.remove_suffix(1);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            values.emplace_back(pair.substr(equals + 1));
        pos = end + 1;
    }
    return values;
}

} // namespace lorvane::service
