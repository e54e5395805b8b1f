/*
 * Builds the GBK lookup tables once from the system's code page 936 table and answers lookups of
 * one character in either direction. tables() builds them on its first call through a
 * function-local static, and load_tables only moves that call earlier. After that, the decode
 * helpers and append_gbk read the same tables and never change them.
 */
#include "text/gbk_codec.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/code_page.h"

namespace lorvane::gbk {
namespace {

struct Tables {
    // Index (lead << 8 | trail) for pairs, byte value for single bytes; 0 means undefined
    // (U+0000 is only ever the single byte 0x00, which never reaches the pair table).
    std::vector<char16_t> to_unicode = std::vector<char16_t>(65536, 0);
    // Maps a BMP code point to its GBK code: below 0x100 a single byte, otherwise lead << 8 |
    // trail; 0 means GBK lacks the character.
    std::vector<std::uint16_t> from_unicode = std::vector<std::uint16_t>(65536, 0);
    std::array<char16_t, 256> single{};
};

std::unique_ptr<Tables> build_tables()
{
    const std::optional<std::vector<char16_t>> page = platform::code_page_936_table();
    if (!page) {
        // Every GBK text would come out as question marks; better not to start at all.
        std::fputs("lorvane: the system cannot convert code page 936 (GBK); stopping\n", stderr);
        std::abort();
    }
    auto tables = std::make_unique<Tables>();
    for (int byte = 0; byte < 0x80; ++byte)
        tables->single[static_cast<std::size_t>(byte)] = static_cast<char16_t>(byte);
    for (int byte = 0x80; byte < 0x100; ++byte)
        tables->single[static_cast<std::size_t>(byte)] = (*page)[static_cast<std::size_t>(byte)];
    // Pair codes start at 0x8140, the lowest lead byte 0x81 with the lowest trail byte 0x40.
    for (std::size_t code = 0x8140; code < page->size(); ++code) {
        const char16_t unit = (*page)[code];
        if (unit == 0)
            continue;
        tables->to_unicode[code] = unit;
        // When several codes give the same character, the lowest code keeps the reverse mapping.
        if (tables->from_unicode[unit] == 0)
            tables->from_unicode[unit] = static_cast<std::uint16_t>(code);
    }
    // Single bytes fill the reverse table after the pairs, so a character that is both a pair and
    // a single byte is written as the pair.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char16_t unit = tables->single[static_cast<std::size_t>(byte)];
        if (unit != 0 && tables->from_unicode[unit] == 0)
            tables->from_unicode[unit] = static_cast<std::uint16_t>(byte);
    }
    return tables;
}

const Tables &tables()
{
    // C++ initialises a function-local static exactly once, even when first calls run
    // concurrently.
    static const std::unique_ptr<Tables> built = build_tables();
    return *built;
}

} // namespace

void load_tables()
{
    tables();
}

char32_t decode_single(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    const char16_t unit = tables().single[byte];
    return unit == 0 ? kReplacement : unit;
}

char32_t decode_pair(unsigned char lead, unsigned char trail)
{
    // The pair indexes the table directly: lead 0xB0, trail 0xA1 reads entry 0xB0A1.
    const char16_t unit = tables().to_unicode[static_cast<std::size_t>(lead << 8 | trail)];
    return unit == 0 ? kReplacement : unit;
}

void append_utf8(Text &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void append_gbk(Text &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    // Code points above 0xFFFF have no entry in the 16-bit table and always become '?'.
    const std::uint16_t code = cp < 0x10000 ? tables().from_unicode[cp] : 0;
    if (code == 0) {
        out.push_back('?');
    } else if (code < 0x100) {
        out.push_back(static_cast<char>(code));
    } else {
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
}

} // namespace lorvane::gbk
