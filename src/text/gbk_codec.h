#pragma once
// Code page 936 as lookup tables, filled once from the system's converter, so that
// conversions of large texts are a table walk rather than an iconv call per character.
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace lorvane::gbk {

inline constexpr char32_t kReplacement = 0xFFFD;

// Builds the tables now rather than at the first conversion. A system that cannot convert code
// page 936 stops the program with a message on stderr; programs call this at start-up so that
// it happens there and not in the middle of a run.
void load_tables();

// Appends the UTF-8 form of `code_point` to `out`.
void append_utf8(Text &out, char32_t code_point);

// Decodes GBK to Unicode code points, calling `emit` for each. Bytes that are not valid GBK
// become U+FFFD: an undefined pair (lead and trail byte) yields one U+FFFD; a lead byte whose
// next byte cannot be a trail byte yields U+FFFD and the next byte is read on its own; a lead
// byte at the very end yields U+FFFD; 0xFF yields U+FFFD.
template <typename Emit>
void decode(std::string_view gbk, Emit &&emit);

// The Unicode character of one GBK character (one byte below 0x80, or lead and trail),
// or U+FFFD when the pair is not defined.
char32_t decode_single(unsigned char byte);
char32_t decode_pair(unsigned char lead, unsigned char trail);

// Appends the GBK bytes of `code_point`; a character GBK lacks becomes '?', as code page 936
// writes its default character.
void append_gbk(Text &out, char32_t code_point);

template <typename Emit>
void decode(std::string_view gbk, Emit &&emit)
{
    const std::size_t size = gbk.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            emit(static_cast<char32_t>(byte));
            ++i;
        } else if (is_gbk_lead_byte(byte) && i + 1 < size) {
            const auto trail = static_cast<unsigned char>(gbk[i + 1]);
            if (is_gbk_trail_byte(trail)) {
                emit(decode_pair(byte, trail));
                i += 2;
            } else {
                emit(kReplacement);
                ++i;
            }
        } else {
            emit(decode_single(byte));
            ++i;
        }
    }
}

} // namespace lorvane::gbk
