#pragma once
// The work list as a table for a spreadsheet (no Qt): the shown columns of the chosen rows, or an
// order list given back with the results of its rows beside its own columns. Cell texts are
// UTF-8: the list's GBK cells decoded, and the record's title, publisher/date and price read from
// the record itself, so characters GBK lacks are there as the record writes them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sheets/isbn_column.h"
#include "sheets/sheet_import.h"
#include "sheets/table_output.h"
#include "sheets/workbook.h"
#include "worklist/result_list.h"

namespace lorvane::app {

// An order list the work list was imported from. Its rows are read again for the export; a
// workbook is read by one thread at a time, so every reader holds `reading`.
struct OrderBook {
    explicit OrderBook(sheets::Workbook opened) : workbook(std::move(opened)) {}
    sheets::Workbook workbook;
    std::filesystem::path file; // where it was read from
    std::mutex reading;
};

// Which order list, sheet and column the rows came from, and which row from which sheet row.
struct OrderListOrigin {
    std::shared_ptr<OrderBook> book;
    sheets::SheetChoice choice;
    std::vector<sheets::SheetRowLink> links;
};

// The title of list column `column` in a table (UTF-8): its own title without a sort arrow; the
// second 结果 and 状态 as "失败原因" and "ISBN校验", so that no two titles are alike.
std::string table_title(int column);

// The texts of `row` as a table shows them (UTF-8), by list column.
using RowTexts = std::array<std::string, kColumnCount>;
void row_texts(const ResultRow &row, RowTexts &texts);

// The rows `ids` (in that order; rows gone meanwhile are left out) with `columns` in that order:
// a title row, then one row per list row.
sheets::TableLayout list_table_layout(const std::vector<int> &columns);
sheets::TableRows list_table_rows(const ResultList &list, std::vector<RowId> ids, std::vector<int> columns);

// The list columns given back beside an order list's own, in their order.
inline constexpr std::array<int, 6> kResultColumns = {column::kResult, column::kTitle,   column::kPublication,
                                                      column::kPrice,  column::kFailure, column::kIsbnNote};

// Every row of the origin's sheet in sheet order and at its own row number: its own cells, then
// the result columns of the list row it gave, right of the sheet's last used column (their titles
// on the header row), from table column `first_result` on. A failure to read the sheet again
// stops the write with the reader's reason. `list` and `origin` must outlive the rows.
sheets::TableRows order_list_rows(const ResultList &list, const OrderListOrigin &origin, std::uint32_t first_result);
// The layout of that table: the sheet's own columns (its ISBN column as text), then the result
// columns; reads the sheet once for its last used column (nullopt: `failure` says why).
std::optional<sheets::TableLayout> order_list_layout(const OrderListOrigin &origin, sheets::ReadFailure &failure);

} // namespace lorvane::app
