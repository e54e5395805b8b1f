#pragma once
// The ISBN check of the import: what, if anything, is wrong with an imported line as an ISBN.
// It only notes; lookups still send the line as they always did.
#include <string_view>

namespace lorvane {

inline constexpr std::string_view kCheckDigitNote = "\xD0\xA3\xD1\xE9\xCE\xBB\xB4\xED\xCE\xF3"; // 校验位错误
inline constexpr std::string_view kNotIsbnNote = "\xB2\xBB\xCA\xC7ISBN";                        // 不是ISBN

// Empty for a valid ISBN-10 (its check digit may be X or x) or ISBN-13 (978 or 979 first);
// hyphens and spaces (also the full-width space) anywhere are ignored. kCheckDigitNote for one
// of those shapes with a wrong check digit; kNotIsbnNote for anything else, the empty line too.
std::string_view isbn_note(std::string_view line);

} // namespace lorvane
