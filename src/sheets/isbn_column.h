#pragma once
// Which column of an order list holds the ISBNs, and where its data rows begin.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/workbook.h"

namespace lorvane::sheets {

// Rows a guess or a preview reads from the top of a sheet.
inline constexpr std::size_t kScannedRows = 200;

// A header cell that names the ISBN column: "ISBN", "书号", "国际标准书号" or "ISBN号", in any
// case, full-width letters as their ASCII forms, spaces around ignored. `utf8` is the cell.
bool is_isbn_title(std::string_view utf8);

struct ColumnGuess {
    std::optional<std::uint32_t> column; // from 0; nullopt: no column holds an ISBN title or ISBN
    // The sheet row of the column titles (rows up to it are no data); 0 when the data begin at
    // the top.
    std::uint32_t header_row = 0;
    bool by_title = false; // found by a title cell rather than by its contents
};

// The ISBN column of `sheet`, from its first kScannedRows rows: the first row with an ISBN title
// (see is_isbn_title) gives the column and the header row; else the column with the most valid
// ISBNs (the import's check, worklist/isbn_check.h), the rows above its first valid one taken as
// headers. A sheet that cannot be read fails as Workbook::read_rows does.
std::optional<ColumnGuess> find_isbn_column(const Workbook &workbook, std::size_t sheet, ReadFailure &failure);

// The first `count` non-empty rows of `sheet` as values, for a dialog to show.
struct PreviewRow {
    std::uint32_t number = 0;
    std::vector<std::pair<std::uint32_t, std::string>> cells; // column, UTF-8 text
};
std::optional<std::vector<PreviewRow>> preview_rows(const Workbook &workbook, std::size_t sheet, std::size_t count,
                                                    ReadFailure &failure);

// Which column of which sheet the user took (or the guess gave): data rows are those below
// `header_row` whose cell in `column` is not empty.
struct SheetChoice {
    std::size_t sheet = 0;
    std::uint32_t column = 0;
    std::uint32_t header_row = 0;
};

// A column given as on a command line: its number from 1, its letters ("C"), or a title of the
// sheet's first kScannedRows rows (matched exactly, or as is_isbn_title matches). Sets the
// column and, for a title, the header row; false when nothing matches.
bool choose_column(const Workbook &workbook, std::size_t sheet, std::string_view given, SheetChoice &choice,
                   ReadFailure &failure);

} // namespace lorvane::sheets
