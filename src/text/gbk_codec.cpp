#include "text/gbk_codec.h"

#include <array>
#include <iconv.h>
#include <memory>
#include <vector>

namespace lorvane::gbk {
namespace {

struct Tables {
    // Index (lead << 8 | trail) for pairs, byte value for single bytes; 0 means undefined
    // (U+0000 is only ever the single byte 0x00, which never reaches the pair table).
    std::vector<char16_t> to_unicode = std::vector<char16_t>(65536, 0);
    std::vector<std::uint16_t> from_unicode = std::vector<std::uint16_t>(65536, 0);
    std::array<char16_t, 256> single{};
};

char16_t convert_one(iconv_t cd, const char *bytes, std::size_t length)
{
    char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
    char out[8];
    char *in_ptr = in;
    char *out_ptr = out;
    std::size_t in_left = length;
    std::size_t out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        sizeof out - out_left != 2)
        return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

std::unique_ptr<Tables> build_tables()
{
    auto tables = std::make_unique<Tables>();
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return tables;
    for (int byte = 0; byte < 0x80; ++byte)
        tables->single[static_cast<std::size_t>(byte)] = static_cast<char16_t>(byte);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        tables->single[static_cast<std::size_t>(byte)] = convert_one(cd, &c, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t unit = convert_one(cd, pair, 2);
            if (unit == 0)
                continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            tables->to_unicode[code] = unit;
            if (tables->from_unicode[unit] == 0)
                tables->from_unicode[unit] = code;
        }
    }
    iconv_close(cd);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char16_t unit = tables->single[static_cast<std::size_t>(byte)];
        if (unit != 0 && tables->from_unicode[unit] == 0)
            tables->from_unicode[unit] = static_cast<std::uint16_t>(byte);
    }
    return tables;
}

const Tables &tables()
{
    static const std::unique_ptr<Tables> built = build_tables();
    return *built;
}

} // namespace

char32_t decode_single(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    const char16_t unit = tables().single[byte];
    return unit == 0 ? kReplacement : unit;
}

char32_t decode_pair(unsigned char lead, unsigned char trail)
{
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
