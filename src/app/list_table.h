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
#include "sheets/result_tables.h"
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

// The texts of `row` as a table shows them (UTF-8), by list column.
using RowTexts = std::array<std::string, kColumnCount>;
void row_texts(const ResultRow &row, RowTexts &texts);

// The rows `ids` (in that order; rows gone meanwhile are left out) with `columns` in that order:
// a title row, then one row per list row.
sheets::TableLayout list_table_layout(const std::vector<int> &columns);
sheets::TableRows list_table_rows(const ResultList &list, std::vector<RowId> ids, std::vector<int> columns);

// The origin's order list given back (sheets/result_tables.h) with the result columns of its
// list rows, read under the book's lock. `list` and `origin` must outlive the rows.
std::optional<sheets::OrderListTable> order_list_table(const ResultList &list, const OrderListOrigin &origin,
                                                       sheets::ReadFailure &failure);

} // namespace lorvane::app
