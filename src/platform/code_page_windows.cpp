/*
 * Implements the conversions with Windows code pages. convert_charset maps each iconv-style name
 * to a code page number, decodes the input to UTF-16 and encodes it again one character at a time,
 * so each character the target lacks becomes the caller's replacement. UTF-16LE (1200) is unpacked
 * and packed by hand rather than passed to MultiByteToWideChar or WideCharToMultiByte. The 936
 * table converts every single byte and pair with MB_ERR_INVALID_CHARS, so invalid sequences give
 * 0.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <windows.h>

namespace lorvane::platform {
namespace {

constexpr UINT kUtf16 = 1200;

char16_t convert_one(const char *bytes, int length)
{
    wchar_t out[4] = {};
    const int written = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, length, out, 4);
    // Only a result of exactly one unit counts. A surrogate pair or an error gives 0.
    return written == 1 ? static_cast<char16_t>(out[0]) : 0;
}

// The code page of a character set name as iconv spells it; 0 when unknown.
UINT code_page_of(std::string name)
{
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // After upper-casing, 'cp1252' and 'windows-1252' both give 1252. 'CP' alone or 'CP12a' fall
    // through to the table.
    if (name.starts_with("CP") && name.size() > 2 && name.find_first_not_of("0123456789", 2) == std::string::npos)
        return static_cast<UINT>(std::strtoul(name.c_str() + 2, nullptr, 10));
    if (name.starts_with("WINDOWS-") && name.size() > 8 && name.find_first_not_of("0123456789", 8) == std::string::npos)
        return static_cast<UINT>(std::strtoul(name.c_str() + 8, nullptr, 10));
    struct Known {
        const char *name;
        UINT page;
    };
    static constexpr Known known[] = {
        {"UTF-16LE", kUtf16},   {"UTF-8", CP_UTF8},    {"UTF8", CP_UTF8},  {"GBK", 936},          {"GB2312", 936},
        {"GB18030", 54936},     {"BIG5", 950},         {"SHIFT_JIS", 932}, {"EUC-KR", 949},       {"EUC-JP", 20932},
        {"KOI8-R", 20866},      {"ISO-8859-1", 28591}, {"LATIN1", 28591},  {"ISO-8859-2", 28592}, {"ISO-8859-5", 28595},
        {"ISO-8859-15", 28605}, {"US-ASCII", 20127},   {"ASCII", 20127},
    };
    // Names are compared after upper-casing, so 'gbk' matches 'GBK'.
    for (const Known &entry : known)
        if (name == entry.name)
            return entry.page;
    return 0;
}

// Code pages for which WideCharToMultiByte takes neither flags nor a default-character report.
bool takes_no_flags(UINT page)
{
    // For these pages WideCharToMultiByte fails unless the flags are 0 and the used-default
    // pointer is null.
    return page == CP_UTF8 || page == CP_UTF7 || page == 54936 || page == 52936 || page == 42 ||
           (page >= 50220 && page <= 50229) || (page >= 57002 && page <= 57011);
}

bool known_page(UINT page)
{
    CPINFO info{};
    // 1200 and UTF-8 are accepted directly; every other page must be one that GetCPInfo knows.
    return page == kUtf16 || page == CP_UTF8 || GetCPInfo(page, &info);
}

// To UTF-16; an undecodable byte becomes U+FFFD (the system's own replacement).
std::wstring to_wide(std::string_view input, UINT page)
{
    if (page == kUtf16) {
        // An odd final byte is dropped by the division: 5 bytes give 2 units.
        std::wstring wide(input.size() / 2, L'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(input[2 * i]) |
                                           static_cast<unsigned char>(input[2 * i + 1]) << 8);
        return wide;
    }
    // The length is capped so that it fits the int that MultiByteToWideChar takes.
    const int length = static_cast<int>(std::min<std::size_t>(input.size(), 0x3FFFFFFF));
    // The first call measures and the second fills. A size of 0, from empty input or a failure,
    // gives an empty string.
    const int size = MultiByteToWideChar(page, 0, input.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(page, 0, input.data(), length, wide.data(), size);
    return wide;
}

// From UTF-16, a character the code page lacks written as `replacement`.
std::string from_wide(const std::wstring &wide, UINT page, std::string_view replacement)
{
    std::string out;
    if (page == kUtf16) {
        for (const wchar_t unit : wide) {
            // Low byte first, as UTF-16LE orders it.
            out.push_back(static_cast<char>(unit & 0xFF));
            out.push_back(static_cast<char>(unit >> 8 & 0xFF));
        }
        return out;
    }
    // One character at a time, so that each one the code page lacks gets the replacement.
    for (std::size_t i = 0; i < wide.size();) {
        // A high surrogate with a unit after it goes over as a pair, so the code page sees the
        // whole character. A high surrogate in the last position goes alone.
        const std::size_t length = (wide[i] & 0xFC00) == 0xD800 && i + 1 < wide.size() ? 2 : 1;
        char buffer[16];
        BOOL defaulted = FALSE;
        // On other pages, WC_NO_BEST_FIT_CHARS together with defaulted turns a missing character
        // into a report instead of a look-alike, and the report triggers the replacement.
        const bool plain = takes_no_flags(page);
        const int written =
            WideCharToMultiByte(page, plain ? 0 : WC_NO_BEST_FIT_CHARS, wide.data() + i, static_cast<int>(length),
                                buffer, sizeof buffer, nullptr, plain ? nullptr : &defaulted);
        // For flag-less pages, only a failed call triggers the replacement.
        if (written <= 0 || defaulted)
            out.append(replacement);
        else
            out.append(buffer, static_cast<std::size_t>(written));
        i += length;
    }
    return out;
}

} // namespace

std::optional<std::vector<char16_t>> code_page_936_table()
{
    CPINFO info{};
    // Gives nullopt when the system has no code page 936.
    if (!GetCPInfo(936, &info))
        return std::nullopt;
    std::vector<char16_t> table(65536, 0);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        table[static_cast<std::size_t>(byte)] = convert_one(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            table[static_cast<std::size_t>(lead << 8 | trail)] = convert_one(pair, 2);
        }
    }
    return table;
}

std::optional<std::string> convert_charset(std::string_view input, const std::string &to, const std::string &from,
                                           Unconvertible unconvertible)
{
    const UINT to_page = code_page_of(to);
    const UINT from_page = code_page_of(from);
    // Both names must map to a page number the system knows; otherwise the result is nullopt.
    if (to_page == 0 || from_page == 0 || !known_page(to_page) || !known_page(from_page))
        return std::nullopt;
    return from_wide(to_wide(input, from_page), to_page, unconvertible.replacement);
}

} // namespace lorvane::platform
