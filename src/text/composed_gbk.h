#pragma once
// UTF-8 text in GBK, composed first: records from many national libraries write an accented
// letter as the letter and a combining mark (e and U+0301), which GBK cannot write, though it has
// the composed letter (é).
#include <string_view>

#include "text/text.h"

namespace lorvane {

// `utf8` (valid UTF-8) in GBK after normalisation to NFC. A character GBK lacks even composed
// (ǹ, ễ, ğ, a combining mark with no letter to join) is one '?', as code page 936 writes its
// default character.
Text composed_gbk(std::string_view utf8);

} // namespace lorvane
