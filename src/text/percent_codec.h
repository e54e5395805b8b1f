#pragma once
#include "text/text.h"

namespace lorvane {

// "%XX" (upper-case hex) for every byte; with `keep_safe`, '-', '.', digits and ASCII letters
// stay as they are. With `utf8_first` the GBK text is converted to UTF-8 before encoding.
// The space is always "%20", never '+'.
Text percent_encode(std::string_view text, bool keep_safe = false, bool utf8_first = false);

// Every '%' takes the next two bytes as hex digits (either case); '+' stays '+'. A '%' that is
// not followed by two hex digits is kept as it stands with what follows it, so a malformed
// escape never swallows or invents bytes. With `utf8_after` the result is read as UTF-8 and
// converted to GBK.
Text percent_decode(std::string_view text, bool utf8_after = false);

} // namespace lorvane
