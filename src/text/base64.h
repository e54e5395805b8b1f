#pragma once
// Base64 with the standard alphabet of RFC 4648 (section 4), '=' padding, no line breaks.
#include "text/text.h"

namespace lorvane {

// Four characters per started group of three bytes, padded with '='; empty input gives "".
Text base64_encode(std::string_view bytes);

// Decodes leniently, as the remembered password has always been read:
// - spaces (ASCII and the GBK full-width space) are removed anywhere, then every CR LF pair
//   (a lone CR or LF stays);
// - the text is read in groups of four; a position past the end counts as 'A' (value 0), so
//   unpadded input decodes with trailing zero bytes; the first byte outside the alphabet
//   (such as '=') ends its group, and the bytes a short last group does not carry are dropped.
// With `strip_zero_bytes`, trailing zero bytes are removed from the result.
Bytes base64_decode(std::string_view text, bool strip_zero_bytes = false);

// `bytes` without its trailing zero bytes.
Bytes strip_trailing_zero_bytes(std::string_view bytes);

} // namespace lorvane
