#pragma once
// The system's own texts are written readably in UTF-8 as "…"_gbk and become GBK bytes when the
// program is compiled: the literal is a char array like any string literal, so it decays to
// const char * and makes a std::string_view in a constant expression. The characters come from
// gbk_literal_table.h (scripts/gbk-table writes it from the system's converter; a test checks
// every entry against the converter the program runs with). A character missing from the table
// stops the compile at `character_missing_from_gbk_table`: run scripts/gbk-table.
#include <cstddef>
#include <iterator>

#include "text/gbk_literal_table.h"

namespace lorvane {

namespace gbk_literal_detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) // NOLINT: a literal operator's argument
    {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = text[i];
    }
};

// Not constexpr on purpose: reaching it during a compile-time conversion is a compile error
// whose message names it.
inline unsigned character_missing_from_gbk_table()
{
    return 0;
}
inline unsigned text_is_not_utf8()
{
    return 0;
}

constexpr unsigned gbk_code(char32_t code_point)
{
    std::size_t low = 0;
    std::size_t high = std::size(kGbkLiteralTable);
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (kGbkLiteralTable[middle].code_point < code_point)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == std::size(kGbkLiteralTable) || kGbkLiteralTable[low].code_point != code_point)
        return character_missing_from_gbk_table();
    return kGbkLiteralTable[low].gbk;
}

// Calls `emit` with each GBK byte of the UTF-8 text (without its terminating zero).
template <std::size_t N, typename Emit>
constexpr void convert(const char (&utf8)[N], Emit &&emit)
{
    for (std::size_t i = 0; i + 1 < N;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            emit(static_cast<char>(lead));
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length >= N)
            text_is_not_utf8();
        char32_t code_point = lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                text_is_not_utf8();
            code_point = (code_point << 6) | (next & 0x3Fu);
        }
        const unsigned gbk = gbk_code(code_point);
        if (gbk > 0xFF)
            emit(static_cast<char>(gbk >> 8));
        emit(static_cast<char>(gbk & 0xFF));
        i += length;
    }
}

template <Utf8Literal Text>
struct Converted {
    static constexpr std::size_t size = [] {
        std::size_t count = 0;
        convert(Text.bytes, [&count](char) { ++count; });
        return count;
    }();
    struct Bytes {
        char text[size + 1]{};
    };
    static constexpr Bytes bytes = [] {
        Bytes out{};
        std::size_t at = 0;
        convert(Text.bytes, [&](char next) { out.text[at++] = next; });
        return out;
    }();
};

} // namespace gbk_literal_detail

inline namespace literals {

// "出版社"_gbk: the GBK bytes of the text, as a zero-terminated char array.
template <gbk_literal_detail::Utf8Literal Text>
consteval const auto &operator""_gbk()
{
    return gbk_literal_detail::Converted<Text>::bytes.text;
}

} // namespace literals

} // namespace lorvane
