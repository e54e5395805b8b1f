#pragma once
// Tables written for people to open in a spreadsheet: an .xlsx workbook (libxlsxwriter) or a
// CSV file in UTF-8 with a byte-order mark. Rows come from a producer in ascending row order,
// each with its cells by column, so neither writer holds the whole table.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"

namespace lorvane::sheets {

enum class ColumnKind {
    Text,  // as it is
    Isbn,  // always text, never a number (a leading 0 or 13 digits survive)
    Price, // a number where the text reads as an amount in yuan ("CNY20.00", "￥20", "20元")
};

// A cell marked as a number (a workbook's own number cell given back) is written as a number
// unless its column is Isbn; one marked as a date as a date: in a workbook a number in the 1900
// date system with a date format, in a CSV file "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or
// "hh:mm:ss" (date_cells.h).
// Produces the table's rows: calls `sink` with each row in ascending row order (SheetRow
// numbers from 1; cell texts UTF-8). Returns a failure of its own source, which stops the write.
using TableRows = std::function<std::optional<ReadFailure>(const RowVisitor &sink)>;

struct TableLayout {
    std::string sheet_name = "Sheet1"; // the workbook's one sheet (cut to Excel's rules)
    std::vector<ColumnKind> kinds;     // by column; columns past the end are Text
    // A fixed creation time for the workbook's properties, so that the same table gives the
    // same bytes (the Windows check and the tests compare files).
    std::optional<std::time_t> created;
};

// The amount a price text names in yuan; nullopt when it is no such amount.
std::optional<double> price_amount(std::string_view utf8);

// `utf8` as a cell can hold it: control characters but tab and line breaks left out, and a text
// longer than Excel's 32,767 characters (UTF-16 units) cut with kCutMark at its end.
std::string cell_for_spreadsheet(std::string_view utf8);
inline constexpr std::string_view kCutMark = "…（已截断）";

// Both write through the safe replacement of exports (a temporary file, then the rename): a
// failure leaves an existing file as it was. False on failure; `failure` holds the source's
// failure when it was the source that stopped.
bool write_xlsx_table(const std::filesystem::path &path, const TableLayout &layout, const TableRows &rows,
                      std::optional<ReadFailure> &failure);
bool write_csv_table(const std::filesystem::path &path, const TableLayout &layout, const TableRows &rows,
                     std::optional<ReadFailure> &failure);

// The CSV form of one field as Excel reads it: quoted (quotes doubled) when it holds a comma, a
// quote, a line break, or spaces at either end.
void append_csv_field(std::string &out, std::string_view utf8);

} // namespace lorvane::sheets
