#pragma once
// GBK text to and from the UTF-16LE byte form that wide-character interfaces take.
#include "text/text.h"

namespace lorvane {

// UTF-16LE code units of `text` (read up to its first zero byte) followed by one zero unit, or
// without that unit when `drop_terminator` is true. An empty text gives empty bytes.
Bytes to_wide_bytes(std::string_view text, bool drop_terminator = false);

// GBK text of the UTF-16LE `bytes`, read up to their first zero unit.
Text from_wide_bytes(std::string_view bytes);

} // namespace lorvane
