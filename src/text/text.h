#pragma once
// The one text type of the core: GBK (code page 936) bytes. Positions and lengths count bytes;
// searches step over a double-byte character as one unit.
#include <cstddef>

#include "text/gbk_literal.h"
#include <string>
#include <string_view>

namespace lorvane {

using Text = std::string;
// Raw bytes that are not meant as text (UTF-16 buffers, pictures, request bodies).
using Bytes = std::string;

inline constexpr std::string_view kIdeographicSpace = "　"_gbk; // GBK full-width space

// First byte of a GBK double-byte character.
constexpr bool is_gbk_lead_byte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// Second byte of a GBK double-byte character.
constexpr bool is_gbk_trail_byte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Length in bytes of the character that starts at `pos`: 2 for a lead byte followed by a trail
// byte, else 1 (a lead byte before a space or at the end stands alone). `pos` must be inside
// `text`.
constexpr std::size_t gbk_char_length(std::string_view text, std::size_t pos)
{
    return is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                   is_gbk_trail_byte(static_cast<unsigned char>(text[pos + 1]))
               ? 2
               : 1;
}

// True when byte `pos` of `text` starts a character (or is its end), reading the bytes from
// `boundary`, which must start one. `pos` inside a double-byte character gives false.
bool starts_character(std::string_view text, std::size_t pos, std::size_t boundary = 0);

// Finds `needle` in `haystack` at a character boundary at or after byte `from` (itself a
// boundary). With `ignore_case`, ASCII letters match either case; bytes of double-byte
// characters never fold. Returns std::string_view::npos when absent; an empty needle is
// found at `from`.
std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from = 0,
                      bool ignore_case = false);

// Replaces every occurrence of `from` by `to`, scanning left to right at character boundaries.
Text replace_all(std::string_view text, std::string_view from, std::string_view to);

// The bytes before the first zero byte (all of them when there is none): where a C string, as
// the service and older programs hand text over, ends.
constexpr std::string_view up_to_first_zero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// True when every byte is below 0x80 (the same text in GBK and UTF-8).
constexpr bool is_ascii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// ASCII letters in lower case; every other byte as it is.
constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Comparisons that ignore the case of ASCII letters; the bytes of a double-byte GBK character
// compare exactly (its trail byte may look like a letter). A suffix counts only where a
// character starts.
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix);

// True when `text` is an http or https address (scheme in any case) that names a host: the
// one rule for what may be opened in a browser or asked for as the service.
bool is_web_address(std::string_view text);

// Removes half-width spaces and GBK full-width spaces at both ends.
Text trim_spaces(std::string_view text);

} // namespace lorvane
