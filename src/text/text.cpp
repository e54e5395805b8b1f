#include "text/text.h"

#include "text/byte_search.h"

namespace lorvane {
namespace {

char fold(char c)
{
    return ascii_lower(c);
}

// True when byte `pos` starts a character, given that `boundary` <= pos does. A byte below
// 0x40 can only be a single-byte character, so the walk starts after the last such byte.
bool is_char_start(std::string_view text, std::size_t boundary, std::size_t pos)
{
    std::size_t walk = pos;
    while (walk > boundary && static_cast<unsigned char>(text[walk - 1]) >= 0x40)
        --walk;
    while (walk < pos)
        walk += gbk_char_length(text, walk);
    return walk == pos;
}

std::size_t find_exact(std::string_view haystack, std::string_view needle, std::size_t from)
{
    std::size_t boundary = from;
    std::size_t pos = from;
    while (true) {
        const std::size_t found = find_bytes(haystack, needle, pos);
        if (found == std::string_view::npos)
            return std::string_view::npos;
        if (is_char_start(haystack, boundary, found))
            return found;
        // `found` is the second byte of a character, so `found + 1` starts the next one.
        boundary = found + 1;
        pos = found + 1;
    }
}

// True when `needle` matches at `pos`, ASCII letters in either case. The second byte of a
// double-byte character is compared exactly: 0x41 to 0x5A and 0x61 to 0x7A are trail bytes too,
// and folding them would make different Chinese characters equal.
bool matches_folded(std::string_view haystack, std::size_t pos, std::string_view needle)
{
    for (std::size_t i = 0; i < needle.size();) {
        if (gbk_char_length(needle, i) == 2) {
            if (haystack[pos + i] != needle[i] || haystack[pos + i + 1] != needle[i + 1])
                return false;
            i += 2;
        } else {
            if (fold(haystack[pos + i]) != fold(needle[i]))
                return false;
            ++i;
        }
    }
    return true;
}

std::size_t find_folded(std::string_view haystack, std::string_view needle, std::size_t from)
{
    for (std::size_t pos = from; pos + needle.size() <= haystack.size(); pos += gbk_char_length(haystack, pos)) {
        if (matches_folded(haystack, pos, needle))
            return pos;
    }
    return std::string_view::npos;
}

bool starts_with_space(std::string_view text)
{
    return text.starts_with(' ') || text.starts_with(kIdeographicSpace);
}

} // namespace

bool starts_character(std::string_view text, std::size_t pos, std::size_t boundary)
{
    if (pos >= text.size())
        return pos == text.size();
    return is_char_start(text, boundary, pos);
}

std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from, bool ignore_case)
{
    if (from > haystack.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    if (needle.size() > haystack.size() - from)
        return std::string_view::npos;
    return ignore_case ? find_folded(haystack, needle, from) : find_exact(haystack, needle, from);
}

Text replace_all(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return Text(text);
    Text result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t hit = find_text(text, from, 0); hit != std::string_view::npos;
         hit = find_text(text, from, start)) {
        result.append(text.substr(start, hit - start));
        result.append(to);
        start = hit + from.size();
    }
    result.append(text.substr(start));
    return result;
}

Text trim_spaces(std::string_view text)
{
    while (starts_with_space(text))
        text.remove_prefix(text.front() == ' ' ? 1 : kIdeographicSpace.size());
    while (true) {
        if (text.ends_with(' ')) {
            text.remove_suffix(1);
            continue;
        }
        // A trailing A1 A1 is a full-width space only when it starts a character.
        if (text.ends_with(kIdeographicSpace)) {
            const std::size_t pos = text.size() - kIdeographicSpace.size();
            if (is_char_start(text, 0, pos)) {
                text.remove_suffix(kIdeographicSpace.size());
                continue;
            }
        }
        break;
    }
    return Text(text);
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    while (i < a.size()) {
        const std::size_t length = gbk_char_length(a, i);
        if (length == 2 || gbk_char_length(b, i) == 2) {
            if (a.compare(i, 2, b, i, 2) != 0)
                return false;
        } else if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::size_t start = text.size() - suffix.size();
    return starts_character(text, start) && equals_ignoring_case(text.substr(start), suffix);
}

bool is_web_address(std::string_view text)
{
    std::size_t host = 0;
    if (starts_with_ignoring_case(text, "http://"))
        host = 7;
    else if (starts_with_ignoring_case(text, "https://"))
        host = 8;
    else
        return false;
    return host < text.size() && text.find_first_of("/?#", host) != host;
}

} // namespace lorvane
