// The ISBN import: the bytes of a whole file into the work list, and the line splitter under it
// checked against the plain reading of its rule (every CR LF ends a line; what follows the last
// one is a line when it is not empty).
#include <vector>

#include "fuzz/fuzz_input.h"
#include "worklist/import.h"
#include "worklist/line_split.h"
#include "worklist/result_list.h"
#include "worklist/row_types.h"

namespace {

std::vector<std::string_view> plain_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    const std::string_view file(reinterpret_cast<const char *>(data), size);

    std::vector<std::string_view> split;
    for_each_crlf_line(file, [&split](std::string_view line) { split.push_back(line); });
    const std::vector<std::string_view> expected = plain_lines(file);
    fuzz::check(split == expected, "for_each_crlf_line follows the rule");
    fuzz::check(count_crlf_lines(file) == expected.size(), "count_crlf_lines counts them");
    fuzz::check(crlf_line_bound(file) >= expected.size(), "crlf_line_bound is a bound");

    ResultList list;
    const ImportOutcome outcome = import_isbn_bytes(list, Bytes(file));
    const std::vector<std::string_view> rows = plain_lines(file.substr(0, file.find('\0')));
    fuzz::check(outcome.rows == rows.size() && list.size() == rows.size(), "one row per line");
    for (std::size_t i = 0; i < rows.size(); ++i)
        fuzz::check(list.cell(i, column::kIsbn) == rows[i], "the line, untrimmed, in the ISBN column");
    return 0;
}
