#pragma once
// The ISBN check of the import: what, if anything, is wrong with an imported line as an ISBN.
// It only notes; lookups still send the line as they always did.
#include <string_view>

#include "text/gbk_literal.h"

namespace lorvane {

inline constexpr std::string_view kCheckDigitNote = "校验位错误"_gbk;
inline constexpr std::string_view kNotIsbnNote = "不是ISBN"_gbk;

// Empty for a valid ISBN-10 (its check digit may be X or x) or ISBN-13 (978 or 979 first);
// hyphens and spaces (also the full-width space) anywhere are ignored. kCheckDigitNote for one
// of those shapes with a wrong check digit; kNotIsbnNote for anything else, the empty line too.
std::string_view isbn_note(std::string_view line);

} // namespace lorvane
