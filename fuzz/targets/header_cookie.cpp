// The header and cookie utilities of the HTTP layer on response header lines and cookie texts
// from the input.
#include <vector>

#include "fuzz/fuzz_input.h"
#include "net/cookie_text.h"
#include "net/header_text.h"
#include "net/request_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    // The first three pieces end at "|||"; a missing piece is empty, so the name and the separator
    // may both be empty.
    const std::string_view name = input.text();
    const std::string_view separator = input.text();
    Text old_cookies(input.text());
    const std::string_view block = input.rest();

    // Each entry of lines is a header line of the block, split at CR LF.
    const std::vector<Text> lines = split_text(block, "\r\n");
    std::size_t total = 0;
    for (const Text &line : lines) {
        total += line.size();
        set_cookie_value(line);
        header_name(line);
        header_line_value(line);
        net_internal::curl_header_line(line);
    }
    // The parts leave out the CR LF between them, so their lengths together cannot exceed the
    // block.
    fuzz::check(total <= block.size(), "split_text gives parts of the text");
    // An empty separator is never passed to split_text.
    if (!separator.empty())
        split_text(block, separator);
    net_internal::has_header_named(lines, name);

    const Text normalized = normalize_header_names(block);
    // The bound allows two bytes more per line than the block itself holds.
    fuzz::check(normalized.size() <= block.size() + 2 * lines.size(), "normalising adds no text");
    header_value(block, name);
    header_value(normalized, name);
    text_before(block, separator);
    const Text removed = remove_all_ignoring_case(block, name);
    fuzz::check(removed.size() <= block.size(), "removing makes no text longer");

    // The cookies the response set, as the request routines gather them.
    Text new_cookies;
    for (const Text &line : lines) {
        // Lines without a header name are skipped; the values of the rest are joined with "; ".
        if (header_name(line).empty())
            continue;
        if (!new_cookies.empty())
            new_cookies += "; ";
        new_cookies += set_cookie_value(line);
    }
    // The gathered cookies are merged into the older cookie text, as a request would merge them.
    merge_cookie_texts(old_cookies, new_cookies);
    return 0;
}
