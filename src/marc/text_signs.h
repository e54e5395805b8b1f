#pragma once
// What the bytes of a record's fields say about their character set, counted while they are
// read: the bytes that are not part of a valid UTF-8 character, and whether any byte is not
// ASCII. Inline, because the reader counts them in its own pass over every field.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lorvane::marc {

struct TextSigns {
    std::size_t invalid_utf8 = 0; // bytes that are not part of a valid UTF-8 character
    bool non_ascii = false;       // any byte 0x80 or above
};

// Length of the valid UTF-8 character at the start of `bytes` (not empty), 0 when it is not one.
// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
inline std::size_t utf8_length(std::string_view bytes, char32_t &code_point)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        code_point = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1Fu;
        smallest = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0Fu;
        smallest = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        value = value << 6 | (byte(i) & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code_point = value;
    return length;
}

// Length of the valid UTF-8 character at the start of `rest` (its first byte not ASCII), 0 when
// it is not one: the same answer as utf8_length, by the ranges of the Unicode standard's table of
// well-formed sequences rather than by the code point's value.
inline std::size_t utf8_sequence_length(std::string_view rest)
{
    const auto byte = [&rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char first = byte(0);
    const auto follows = [&](std::size_t i) { return i < rest.size() && (byte(i) & 0xC0u) == 0x80u; };
    if (first >= 0xC2 && first <= 0xDF)
        return follows(1) ? 2 : 0;
    if (first < 0xE0 || first > 0xF4 || rest.size() < 2)
        return 0;
    // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
    const unsigned char second = byte(1);
    const unsigned char low = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high || !follows(2))
        return 0;
    if (first < 0xF0)
        return 3;
    return follows(3) ? 4 : 0;
}

// Counts the non-ASCII character at the start of `rest` into `signs`; returns its length in
// bytes (1 for a byte that starts no valid character).
inline std::size_t count_non_ascii(std::string_view rest, TextSigns &signs)
{
    signs.non_ascii = true;
    const std::size_t length = utf8_sequence_length(rest);
    signs.invalid_utf8 += length == 0;
    return length == 0 ? 1 : length;
}

namespace text_signs_detail {

inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::size_t first_marked(std::uint64_t found)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(found) : std::countl_zero(found);
    return static_cast<std::size_t>(bit / 8);
}

} // namespace text_signs_detail

// Counts the signs of `bytes` into `signs`. Runs of ASCII are stepped over 32 and then eight
// bytes at a time: most of a record's text is ASCII, even in UTF-8 records.
inline void count_text_signs(std::string_view bytes, TextSigns &signs)
{
    using namespace text_signs_detail;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (at != end) {
        if (end - at >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, at, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & kHighs) == 0) {
                at += 32;
                continue;
            }
        }
        if (end - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            const std::uint64_t high = word & kHighs;
            if (high == 0) {
                at += 8;
                continue;
            }
            at += first_marked(high);
        } else if (static_cast<unsigned char>(*at) < 0x80) {
            ++at;
            continue;
        }
        at += count_non_ascii(std::string_view(at, static_cast<std::size_t>(end - at)), signs);
    }
}

} // namespace lorvane::marc
