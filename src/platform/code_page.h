#pragma once
// Conversions between character sets by the system's own converters (glibc's iconv; Windows'
// MultiByteToWideChar and WideCharToMultiByte).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::platform {

// Code page 936 (GBK) as a table of UTF-16 units: indexed by the byte for single bytes (0x80 to
// 0xFF) and by lead << 8 | trail for pairs; 0 where the code page defines no character.
// Nullopt when the system cannot convert code page 936 at all.
std::optional<std::vector<char16_t>> code_page_936_table();

// How a conversion treats input it cannot convert: skips `unit` bytes (a whole UTF-16 unit, a
// surrogate pair as one) and writes `replacement`, already in the target character set.
struct Unconvertible {
    std::size_t unit;
    std::string_view replacement;
};

// Converts `input` from the character set named `from` to the one named `to` ("UTF-8",
// "UTF-16LE", "CP1252", "BIG5", ...). Nullopt when the system knows either name not.
std::optional<std::string> convert_charset(std::string_view input, const std::string &to, const std::string &from,
                                           Unconvertible unconvertible);

} // namespace lorvane::platform
