#pragma once
// An order list's ISBN column into the work list: one row per data row with a non-empty ISBN
// cell, and the sheet row each list row came from, kept for the export that gives the order list
// back with its own columns.
#include <cstdint>
#include <optional>
#include <vector>

#include "sheets/isbn_column.h"
#include "sheets/sheet_types.h"
#include "sheets/workbook.h"
#include "text/text.h"
#include "worklist/result_list.h"
#include "worklist/user_message.h"

namespace lorvane::sheets {

// The ISBN cells of the data rows, in sheet order.
struct SheetIsbns {
    // Each cell's stored value in GBK, ended by CR LF (the form the text import cuts); a line
    // break or zero byte inside a cell becomes a space, so one cell stays one line.
    Text lines;
    std::vector<std::uint32_t> sheet_rows; // the sheet row of each line
};

// Reads the data rows of `choice` (below its header row, with a non-empty cell in its column).
// Nothing is kept when the sheet fails part way.
std::optional<SheetIsbns> collect_isbns(const Workbook &workbook, const SheetChoice &choice, ReadFailure &failure);

// Which list row came from which sheet row, in sheet order.
struct SheetRowLink {
    RowId row{};
    std::uint32_t sheet_row = 0;
};

// Replaces the rows of `list` by `isbns` as the text import does (number from 1 in column 0, the
// ISBN cell in column 1, the ISBN check's note in column 16) and gives each row's link.
std::vector<SheetRowLink> import_isbns(ResultList &list, SheetIsbns isbns);

// The message box of a refused file: the reader's reason and that the list stays as it was
// (error, titled 这样是不对的哦, as the text import's refusal).
UserMessage refusal_message(const ReadFailure &failure);

} // namespace lorvane::sheets
