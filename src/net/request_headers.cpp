/*
 * Checks caller header lines by name and rewrites single lines into the form libcurl takes.
 * suppress_implicit_headers appends empty overrides only for names the caller's lines lack, so the
 * caller's own lines decide.
 */
#include "net/request_headers.h"

#include <algorithm>

#include "net/header_text.h"

namespace lorvane::net_internal {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // Equal lengths plus a case-blind match at offset 0 mean the whole strings agree. 'accept'
    // matches 'Accept', but 'Accept-Language' does not.
    return a.size() == b.size() && find_text(a, b, 0, true) == 0;
}

} // namespace

bool has_header_named(const std::vector<Text> &lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(),
                       [name](const Text &line) { return equal_ignoring_case(header_name(line), name); });
}

Text curl_header_line(std::string_view line)
{
    const std::size_t colon = line.find(':');
    // A colon at offset 0 leaves no name, and a CR or LF would split the line into two headers.
    if (colon == std::string_view::npos || colon == 0 || line.find_first_of("\r\n") != std::string_view::npos)
        return {};
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 1);
    // A value of only spaces or tabs counts as empty: 'X-A: ' becomes 'X-A;'.
    if (value.find_first_not_of(" \t") == std::string_view::npos)
        return Text(name) + ";";
    return Text(line);
}

bool suppress_implicit_headers(HeaderList &list, const std::vector<Text> &lines)
{
    // The first failed append returns false at once, and the lines appended before it stay in the
    // list.
    if (!has_header_named(lines, "Accept") && !append_header(list, "Accept:"))
        return false;
    if (!has_header_named(lines, "Content-Type") && !append_header(list, "Content-Type:"))
        return false;
    return has_header_named(lines, "Expect") || append_header(list, "Expect:");
}

} // namespace lorvane::net_internal
