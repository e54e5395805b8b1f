/*
 * Collects the chosen column's data cells as GBK lines, with the sheet row of each line. It then
 * loads the lines into the result list the way a text import does, and pairs the new row ids with
 * those sheet rows by position. refusal_message words a read failure for the user.
 */
#include "sheets/sheet_import.h"

#include <algorithm>

#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "worklist/isbn_check.h"

namespace lorvane::sheets {

std::optional<SheetIsbns> collect_isbns(const Workbook &workbook, const SheetChoice &choice, ReadFailure &failure)
{
    SheetIsbns isbns;
    const std::optional<ReadFailure> read = workbook.read_rows(choice.sheet, [&](const SheetRow &row) {
        // Rows up to and including the header row are skipped; a header_row of 0 skips none.
        if (row.number <= choice.header_row)
            return true;
        const std::string_view cell = cell_text(row, choice.column);
        if (cell.empty())
            return true;
        // Remembers where this cell's bytes begin, so the replacement below touches only this
        // cell.
        const std::size_t start = isbns.lines.size();
        isbns.lines += utf8_to_gbk(cell);
        std::replace_if(
            isbns.lines.begin() + static_cast<std::ptrdiff_t>(start), isbns.lines.end(),
            [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
        isbns.lines += "\r\n";
        isbns.sheet_rows.push_back(row.number);
        return true;
    });
    // A failure part way drops everything gathered so far.
    if (read) {
        failure = *read;
        return std::nullopt;
    }
    return isbns;
}

std::vector<SheetRowLink> import_isbns(ResultList &list, SheetIsbns isbns)
{
    list.clear();
    list.append_imported_lines(std::move(isbns.lines), &isbn_note);
    const std::vector<RowId> ids = list.row_ids();
    std::vector<SheetRowLink> links;
    links.reserve(ids.size());
    // Pairs the i-th list row with the i-th sheet row; if the counts differ, the extras get no
    // link.
    for (std::size_t i = 0; i < ids.size() && i < isbns.sheet_rows.size(); ++i)
        links.push_back({ids[i], isbns.sheet_rows[i]});
    return links;
}

UserMessage refusal_message(const ReadFailure &failure)
{
    // The reader's reason is joined with the GBK suffix and title shared with the text import's
    // refusal.
    return UserMessage{failure.reason + "，列表保持不变"_gbk, message_style::kError, "这样是不对的哦"_gbk};
}

} // namespace lorvane::sheets
