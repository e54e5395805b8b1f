#pragma once
// Cookie texts: items 'name=value' separated by "; ".
#include "text/text.h"

namespace lorvane {

// The cookie pair of a 'Set-Cookie: name=value; attributes' response line: the trimmed text
// between "Set-Cookie:" and the first ';' after it; for a line without ';', the line with every
// "Set-Cookie:" (any case) removed, trimmed.
Text set_cookie_value(std::string_view line);

// Merges the cookies a response set (`new_cookies`) into those that were sent (`old_cookies`):
// a received cookie replaces a sent one of the same name, sent cookies the response did not
// mention follow, "name=deleted" items are dropped and repeated items kept once. Both arguments
// are trimmed in place; `old_cookies` receives the result, which is also returned.
Text merge_cookie_texts(Text &old_cookies, Text &new_cookies);

} // namespace lorvane
