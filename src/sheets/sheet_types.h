#pragma once
// What the readers of workbooks and CSV files hand out: rows of cells as the sheet holds them.
// Cell texts are UTF-8 (a workbook's own encoding); they become GBK only where they enter the
// work list.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "text/text.h"

namespace lorvane::sheets {

// The day a workbook's date serials count from: 1900-01-00 (with Lotus's 29 February 1900, as
// Excel counts) or 1904-01-01 (workbooks of old Macintosh Excel).
enum class DateSystem : std::uint8_t { None, From1900, From1904 };

// One non-empty cell: its column from 0 (A) and its stored value as text, with no number format
// applied (a number is the digits the file stores, a shared string its text).
struct Cell {
    std::uint32_t column = 0;
    std::string_view text;
    bool number = false; // a workbook's number cell (CSV has none): written back as a number
    // A number cell shown as a date or time (its style's number format): None, else the day its
    // serial counts from. Written back as a date.
    DateSystem date = DateSystem::None;
};

// One row as the sheet numbers it (from 1), its cells by ascending column. The views live only
// during the call that hands the row out.
struct SheetRow {
    std::uint32_t number = 0;
    std::span<const Cell> cells;
};

// Called for each row in sheet order; returning false stops the reading there (no failure).
using RowVisitor = std::function<bool(const SheetRow &row)>;

// Why a file was refused, as the user reads it (GBK, no final punctuation).
struct ReadFailure {
    Text reason;
};

// The text of `column` in `row`; empty when the row has no such cell.
std::string_view cell_text(const SheetRow &row, std::uint32_t column);

} // namespace lorvane::sheets
