#pragma once
// Small operations on request and response header text: blocks of 'Name: value' lines separated
// by CR LF. Positions count GBK bytes; searches step over double-byte characters.
#include <vector>

#include "text/text.h"

namespace lorvane {

// Splits `text` at every `separator`: empty items between separators or before a leading one
// remain, a trailing separator adds no empty item, and an empty text gives no items.
std::vector<Text> split_text(std::string_view text, std::string_view separator);

// Capitalises the first letter of each dash-separated word of every header name, drops lines
// without a colon and returns the lines joined by CR LF, without a CR LF after the last.
Text normalize_header_names(std::string_view block);

// In the first line of `block` that begins with `name` (case-sensitive), the text after the
// last "<name>: "; empty when no line begins with `name` or that line lacks "<name>: ".
Text header_value(std::string_view block, std::string_view name);

// The trimmed text before the first ':' of `line`; empty without a ':'.
Text header_name(std::string_view line);

// The trimmed text after the first ':' of `line`; empty without a ':'.
Text header_line_value(std::string_view line);

// The text before the first `separator`; empty when the separator is missing or stands at the
// very start; the whole text for an empty separator.
Text text_before(std::string_view text, std::string_view separator);

// `text` with every occurrence of `needle` removed, ASCII letters compared without case.
Text remove_all_ignoring_case(std::string_view text, std::string_view needle);

} // namespace lorvane
