#pragma once
// The work list's rows written as tables, one definition for the window and lorvane-cli: the
// columns' titles and kinds, how a row's texts become cells, and an order list given back with
// the results of its rows beside its own columns. Cell texts are UTF-8.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sheets/isbn_column.h"
#include "sheets/sheet_import.h"
#include "sheets/table_output.h"
#include "sheets/workbook.h"
#include "worklist/row_types.h"

namespace lorvane::sheets {

// A column of a written table: the title on its title row and how its cells are written.
struct TableColumn {
    std::string title;
    ColumnKind kind = ColumnKind::Text;
    // A cell of digits only is written as a number (a row's number, so that the sheet sorts by it).
    bool whole_numbers = false;
};

// Work-list column `column` in a table: its own title without a sort arrow (the second 结果 and
// 状态 as "失败原因" and "ISBN校验", so that no two titles are alike), the ISBN as text, the prices
// as amounts, the row's number as a number.
TableColumn list_table_column(int column);
std::vector<TableColumn> list_table_columns(const std::vector<int> &columns);

// The list columns given back beside an order list's own, in their order: the verdict, the
// record's title, publisher/date and price, why a lookup failed and the ISBN check's note.
inline constexpr std::array<int, 6> kResultColumns = {column::kResult, column::kTitle,   column::kPublication,
                                                      column::kPrice,  column::kFailure, column::kIsbnNote};

// Appends one row's `texts` (one per column of `columns`) as cells at the table's columns
// `first`, `first` + 1, …
void append_row_cells(std::vector<Cell> &cells, const std::vector<std::string> &texts,
                      const std::vector<TableColumn> &columns, std::uint32_t first);

// Hands each row's texts, one per column, to `sink` in table order; stops when `sink` returns
// false.
using RowTextsSink = std::function<bool(const std::vector<std::string> &texts)>;
using RowTextsSource = std::function<void(const RowTextsSink &sink)>;

// A table of its own: a title row, then one row per row of `source`.
TableLayout titled_table_layout(std::string sheet_name, const std::vector<TableColumn> &columns);
TableRows titled_table_rows(std::vector<TableColumn> columns, RowTextsSource source);

// The result texts of list row `row`, one per result column; false when the row is gone.
using LinkedRowTexts = std::function<bool(RowId row, std::vector<std::string> &texts)>;

struct OrderListTable {
    TableLayout layout;
    TableRows rows;
};

// Every row of the chosen sheet of `workbook` in sheet order and at its own row number: its own
// cells, then the texts of the list row it gave (`links`) in `results`, right of the sheet's last
// used column (their titles on the header row). The sheet's ISBN column is written as text.
// Reads the sheet once for its last used column (nullopt: `failure` says why); the rows read it
// again, and a failure then stops the write with the reader's reason. `workbook` and `links` must
// outlive the rows.
std::optional<OrderListTable> order_list_table(const Workbook &workbook, const SheetChoice &choice,
                                               const std::vector<SheetRowLink> &links, std::vector<TableColumn> results,
                                               LinkedRowTexts texts, ReadFailure &failure);

} // namespace lorvane::sheets
