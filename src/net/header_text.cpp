/*
 * Splits header blocks of CR LF separated 'Name: value' lines and reads, renames or trims the name
 * and value of each line around its first colon. split_text cuts a block into lines, and every
 * other function then works one line at a time. Positions are byte offsets. header_value advances
 * its search by gbk_char_length instead of by one byte. Capitalising touches only ASCII letters.
 */
#include "net/header_text.h"

namespace lorvane {
namespace {

// Only a to z change. Every byte from 0x80 up, which is where GBK lead bytes lie, passes
// unchanged, and no locale is consulted.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the first byte is raised and the rest stays as given: 'cONTENT' gives 'CONTENT'.
Text capitalised(std::string_view word)
{
    Text out(word);
    if (!out.empty())
        out[0] = upper(out[0]);
    return out;
}

// Example: 'x-forwarded-for' splits into x, forwarded and for, and comes back as
// 'X-Forwarded-For'.
Text capitalised_name(std::string_view name)
{
    if (find_text(name, "-") == std::string_view::npos)
        return capitalised(name);
    Text out;
    bool first = true;
    for (const Text &part : split_text(name, "-")) {
        // A dash goes only between parts, so a leading dash survives as an empty first part: '-a'
        // gives '-A'.
        if (!first)
            out += '-';
        out += capitalised(part);
        first = false;
    }
    return out;
}

} // namespace

// Example: 'a,,b,' with ',' gives 'a', '' and 'b'.
std::vector<Text> split_text(std::string_view text, std::string_view separator)
{
    std::vector<Text> items;
    if (text.empty())
        return items;
    // start advances by separator.size(), which would be zero here, so the whole text is returned
    // as one item.
    if (separator.empty()) {
        items.emplace_back(text);
        return items;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t hit = find_text(text, separator, start);
        if (hit == std::string_view::npos) {
            items.emplace_back(text.substr(start));
            break;
        }
        items.emplace_back(text.substr(start, hit - start));
        // Resuming after the whole separator means matches never overlap: 'a\r\n\r\nb' gives 'a',
        // '' and 'b'.
        start = hit + separator.size();
    }
    return items;
}

Text normalize_header_names(std::string_view block)
{
    Text out;
    for (const Text &line : split_text(block, "\r\n")) {
        const std::size_t colon = find_text(line, ":");
        // Lines without a colon are dropped, including the empty ones left by consecutive CR LF.
        if (colon == std::string_view::npos)
            continue;
        out += capitalised_name(std::string_view(line).substr(0, colon));
        // This copies from the colon to the line's end, so the value is never trimmed or altered:
        // 'content-type: x' gives 'Content-Type: x'.
        out.append(line, colon);
        out += "\r\n";
    }
    // Every kept line ended in CR LF, so this strips only the final one. With no kept line, out
    // stays empty.
    if (out.size() >= 2)
        out.resize(out.size() - 2);
    return out;
}

Text header_value(std::string_view block, std::string_view name)
{
    for (const Text &line : split_text(block, "\r\n")) {
        if (!std::string_view(line).starts_with(name))
            continue;
        // The key needs a colon and one space, so 'Host:x' with the name 'Host' gives an empty
        // result.
        const Text key = Text(name) + ": ";
        std::size_t last = std::string_view::npos;
        // The loop keeps the last hit: 'Set: a Set: b' with the name 'Set' gives 'b'.
        for (std::size_t hit = find_text(line, key); hit != std::string_view::npos;
             hit = find_text(line, key, hit + gbk_char_length(line, hit)))
            last = hit;
        // The value runs from just after the key to the line's end and is not trimmed.
        return last == std::string_view::npos ? Text() : line.substr(last + key.size());
    }
    return {};
}

Text header_name(std::string_view line)
{
    const std::size_t colon = find_text(line, ":");
    return colon == std::string_view::npos ? Text() : trim_spaces(line.substr(0, colon));
}

// Only the first colon splits, so 'Host: a:80' gives 'a:80'.
Text header_line_value(std::string_view line)
{
    const std::size_t colon = find_text(line, ":");
    return colon == std::string_view::npos ? Text() : trim_spaces(line.substr(colon + 1));
}

Text text_before(std::string_view text, std::string_view separator)
{
    if (separator.empty())
        return Text(text);
    const std::size_t hit = find_text(text, separator);
    // A separator at offset 0 also gives empty: both '=b' and 'ab' with '=' give ''.
    return hit == std::string_view::npos || hit == 0 ? Text() : Text(text.substr(0, hit));
}

Text remove_all_ignoring_case(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return Text(text);
    Text out;
    std::size_t start = 0;
    // Each hit's preceding span is copied and the search resumes after the needle. A match formed
    // by the joined remains is therefore kept: removing 'ab' from 'aabb' gives 'ab'.
    for (std::size_t hit = find_text(text, needle, 0, true); hit != std::string_view::npos;
         hit = find_text(text, needle, start, true)) {
        out.append(text.substr(start, hit - start));
        start = hit + needle.size();
    }
    out.append(text.substr(start));
    return out;
}

} // namespace lorvane
