#pragma once
// Turning request header lines into libcurl's header list.
#include <vector>

#include "net/curl_transfer.h"

namespace lorvane::net_internal {

// True when a line of `lines` is a header named `name` (letters compared without case).
bool has_header_named(const std::vector<Text> &lines, std::string_view name);

// One 'Name: value' line in the form libcurl sends as it stands: a line whose value is empty
// becomes 'Name;', libcurl's spelling of a header sent empty ('Name:' alone would remove it).
// Empty when the line cannot be a header: no name, no ':', or a CR or LF inside.
Text curl_header_line(std::string_view line);

// Appends the lines that keep libcurl from adding headers the caller did not ask for: its own
// Accept and form Content-Type when `lines` have none, and 'Expect: 100-continue' always.
bool suppress_implicit_headers(HeaderList &list, const std::vector<Text> &lines);

} // namespace lorvane::net_internal
