/*
 * Converts text among UTF-8, GBK, UTF-16LE and other code pages. Local decoders for UTF-8 and
 * UTF-16LE pass code points through an emit callback to gbk::append_gbk, gbk::append_utf8 or
 * append_utf16, and GBK is read with gbk::decode. Only code pages other than GBK and UTF-8, and
 * charsets named by a page, go through platform::convert_charset. Inputs are cut at their first
 * zero byte, except in utf16_to_multibyte, which stops at the first zero unit and cuts its output
 * instead.
 */
#include "text/encoding.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "text/gbk_codec.h"

namespace lorvane {
namespace {

// Decodes UTF-8; each byte that does not begin a well-formed sequence yields U+FFFD.
template <typename Emit>
void decode_utf8(std::string_view utf8, Emit &&emit)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            emit(static_cast<char32_t>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF leave length at 0 and are replaced; 0xC0 and
        // 0xC1 could only begin overlong two-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        // A sequence cut off by the end of the input is not well-formed.
        bool well_formed = length != 0 && i + length <= size;
        for (std::size_t k = 1; well_formed && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                well_formed = false;
            else
                cp = cp << 6 | (bytes[i + k] & 0x3F);
        }
        // `minimum` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. On failure only
        // the lead byte is consumed, so each continuation byte after it then has length 0 and
        // becomes its own U+FFFD.
        if (well_formed && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            emit(cp);
            i += length;
        } else {
            emit(gbk::kReplacement);
            ++i;
        }
    }
}

// Writes little-endian units; a code point from 0x10000 up becomes a surrogate pair. For U+1F600:
// 0x1F600 - 0x10000 = 0xF600, high unit 0xD800 + 0x3D = 0xD83D, low unit 0xDC00 + 0x200 = 0xDE00.
void append_utf16(Bytes &out, char32_t cp)
{
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

// Decodes zero-terminated UTF-16LE; an unpaired surrogate yields U+FFFD.
template <typename Emit>
void decode_utf16(std::string_view utf16, Emit &&emit)
{
    // An odd last byte is not part of any unit and is ignored.
    const std::size_t units = utf16.size() / 2;
    auto unit_at = [&utf16](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(utf16[2 * k]) |
                                     static_cast<unsigned char>(utf16[2 * k + 1]) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit_at(k);
        if (u == 0)
            return;
        // A high surrogate pairs only with a low surrogate directly after it, and the pair
        // consumes both units.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit_at(k + 1) >= 0xDC00 && unit_at(k + 1) <= 0xDFFF) {
            emit(0x10000 + ((u - 0xD800) << 10) + (unit_at(k + 1) - 0xDC00));
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            emit(gbk::kReplacement);
        } else {
            emit(u);
        }
    }
}

bool is_gbk_page(int code_page)
{
    return code_page == kCodePageAnsi || code_page == kCodePageGbk;
}

constexpr platform::Unconvertible kFromBytes{1, "?"};
// U+FFFD already written as UTF-16LE bytes, so a replacement drops straight into the UTF-16
// output.
constexpr platform::Unconvertible kFromBytesToUtf16{1, "\xFD\xFF"}; // U+FFFD
constexpr platform::Unconvertible kFromUtf16{2, "?"};

// Converts between `from` and `to` with the system's converter. `*known` tells whether it
// knows both names; when it does not, the result is empty.
Bytes system_convert(std::string_view input, const char *to, const char *from, platform::Unconvertible unconvertible,
                     bool *known = nullptr)
{
    // An empty optional means the converter does not know one of the names; callers that pass no
    // `known` cannot tell this from an empty conversion.
    std::optional<std::string> out = platform::convert_charset(input, to, from, unconvertible);
    if (known)
        *known = out.has_value();
    return out ? std::move(*out) : Bytes();
}

} // namespace

Bytes multibyte_to_utf16(std::string_view text, int code_page, bool use_code_page)
{
    text = up_to_first_zero(text);
    Bytes out;
    out.reserve(text.size() * 2 + 2);
    auto emit = [&out](char32_t cp) { append_utf16(out, cp); };
    if (!use_code_page || code_page == kCodePageUtf8) {
        decode_utf8(text, emit);
    } else if (is_gbk_page(code_page)) {
        gbk::decode(text, emit);
    } else {
        const std::string name = "CP" + std::to_string(code_page);
        // This assignment replaces `out` entirely, so for a code page the converter does not know,
        // the zero unit appended below is all that is returned.
        out = system_convert(text, "UTF-16LE", name.c_str(), kFromBytesToUtf16);
    }
    out.append(2, '\0');
    return out;
}

Text utf16_to_multibyte(std::string_view utf16, int code_page, bool use_code_page)
{
    Text out;
    out.reserve(utf16.size());
    if (use_code_page && code_page == kCodePageUtf8) {
        decode_utf16(utf16, [&out](char32_t cp) { gbk::append_utf8(out, cp); });
    } else if (!use_code_page || is_gbk_page(code_page)) {
        decode_utf16(utf16, [&out](char32_t cp) { gbk::append_gbk(out, cp); });
    } else {
        // Other code pages are re-encoded to UTF-16LE first, so the converter sees nothing past
        // the first zero unit and unpaired surrogates are already U+FFFD.
        Bytes terminated;
        decode_utf16(utf16, [&terminated](char32_t cp) { append_utf16(terminated, cp); });
        const std::string name = "CP" + std::to_string(code_page);
        out = system_convert(terminated, name.c_str(), "UTF-16LE", kFromUtf16);
    }
    // A zero byte in the converted text, and everything after it, is dropped.
    return Text(up_to_first_zero(out));
}

Text gbk_to_utf8(std::string_view gbk)
{
    gbk = up_to_first_zero(gbk);
    Text out;
    out.reserve(gbk.size() + gbk.size() / 2);
    const std::size_t size = gbk.size();
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII are copied as they stand.
        std::size_t run = i;
        while (run < size && static_cast<unsigned char>(gbk[run]) < 0x80)
            ++run;
        out.append(gbk.data() + i, run - i);
        i = run;
        if (i == size)
            break;
        // `end` advances by whole characters, so a pair whose trail byte is below 0x80 (GBK trail
        // bytes start at 0x40) stays with its lead instead of being copied as ASCII.
        std::size_t end = i;
        while (end < size && static_cast<unsigned char>(gbk[end]) >= 0x80)
            end += gbk_char_length(gbk, end);
        gbk::decode(gbk.substr(i, end - i), [&out](char32_t cp) { gbk::append_utf8(out, cp); });
        i = end;
    }
    return out;
}

Text utf8_to_gbk(std::string_view utf8)
{
    utf8 = up_to_first_zero(utf8);
    Text out;
    out.reserve(utf8.size());
    decode_utf8(utf8, [&out](char32_t cp) { gbk::append_gbk(out, cp); });
    return out;
}

Text charset_to_gbk(std::string_view bytes, std::string_view charset)
{
    const std::string name(charset);
    bool known = false;
    // Goes through UTF-8 instead of straight to GBK, so that characters GBK lacks become '?'
    // through append_gbk, like every other conversion here.
    const Bytes utf8 = system_convert(bytes, "UTF-8", name.c_str(), kFromBytes, &known);
    if (!known)
        return Text(bytes);
    Text out;
    out.reserve(utf8.size());
    decode_utf8(utf8, [&out](char32_t cp) { gbk::append_gbk(out, cp); });
    return out;
}

} // namespace lorvane
