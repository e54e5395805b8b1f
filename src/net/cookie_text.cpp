/*
 * Handles cookie texts made of 'name=value' items joined by "; ". set_cookie_value takes the pair
 * from one Set-Cookie line. merge_cookie_texts trims both texts, puts the received items first,
 * then adds each sent item whose name is not yet present. It then drops items ending in "=deleted"
 * and exact repeats, and writes the result back into the sent text.
 */
#include "net/cookie_text.h"

#include <algorithm>
#include <vector>

#include "net/header_text.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

constexpr std::string_view kItemSeparator = "; ";

// The name of a cookie item: the trimmed text before its first '=', or the whole trimmed item.
Text cookie_name(std::string_view item)
{
    const std::size_t equals = find_text(item, "=");
    return trim_spaces(equals == std::string_view::npos ? item : item.substr(0, equals));
}

void prepare(Text &cookies)
{
    cookies = trim_spaces(cookies);
    // A trailing ';' becomes a whole separator, so it is not kept inside the last item.
    if (cookies.ends_with(';'))
        cookies += ' ';
}

Text join(const std::vector<Text> &items)
{
    Text out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += kItemSeparator;
        out += items[i];
    }
    return out;
}

} // namespace

Text set_cookie_value(std::string_view line)
{
    // 'Set-Cookie: sid=7; Path=/' gives 'sid=7'.
    if (find_text(line, ";") != std::string_view::npos)
        return trim_spaces(text_between(line, "Set-Cookie:", ";"));
    return trim_spaces(remove_all_ignoring_case(line, "Set-Cookie:"));
}

Text merge_cookie_texts(Text &old_cookies, Text &new_cookies)
{
    prepare(old_cookies);
    prepare(new_cookies);
    const std::vector<Text> sent = split_text(old_cookies, kItemSeparator);
    std::vector<Text> merged = split_text(new_cookies, kItemSeparator);

    // A sent cookie is kept only when no received one (nor one kept before it) has its name.
    for (const Text &item : sent) {
        const Text name = cookie_name(item);
        // Names are compared exactly after trimming. Because `merged` grows, only the first of two
        // sent items with one name is kept.
        const bool known = std::any_of(merged.begin(), merged.end(),
                                       [&name](const Text &other) { return cookie_name(other) == name; });
        if (!known)
            merged.push_back(item);
    }

    Text result;
    for (const Text &item : merged) {
        // 'sid=deleted' ends in the eight characters "=deleted", so it is skipped.
        if (item.size() >= 8 && std::string_view(item).substr(item.size() - 8) == "=deleted")
            continue;
        result += item;
        result += kItemSeparator;
    }
    // Removes the final "; "; when nothing was kept, the result stays empty.
    result.resize(result.size() >= 2 ? result.size() - 2 : 0);

    std::vector<Text> unique;
    // Keeps the first copy: 'a=1; b=2; a=1' becomes 'a=1; b=2'.
    for (Text &item : split_text(result, kItemSeparator)) {
        if (std::find(unique.begin(), unique.end(), item) == unique.end())
            unique.push_back(std::move(item));
    }
    result = join(unique);
    old_cookies = result;
    return result;
}

} // namespace lorvane
