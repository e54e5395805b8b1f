#pragma once
// What every row a spreadsheet reader hands out must hold, whatever the file: rows in ascending
// order within Excel's rows, cells by ascending column within its columns, no empty cell, no cell
// beyond its length; and the ISBN column's guess and import read the same rows without failing
// where the plain reading did not.
#include "fuzz/fuzz_input.h"
#include "sheets/isbn_column.h"
#include "sheets/row_builder.h"
#include "sheets/sheet_import.h"
#include "sheets/sheet_limits.h"
#include "sheets/workbook.h"

namespace lorvane::fuzz {

inline void check_sheets(const sheets::Workbook &workbook)
{
    for (std::size_t sheet = 0; sheet < workbook.sheet_names().size(); ++sheet) {
        std::uint32_t last_row = 0;
        std::size_t rows = 0;
        const auto read = workbook.read_rows(sheet, [&](const sheets::SheetRow &row) {
            check(row.number > last_row && row.number <= sheets::limits::kMaxRows, "rows ascend within the limit");
            check(!row.cells.empty(), "a row handed out has cells");
            last_row = row.number;
            ++rows;
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                const sheets::Cell &cell = row.cells[i];
                check(i == 0 || cell.column > row.cells[i - 1].column, "cells ascend by column");
                check(cell.column < sheets::limits::kMaxColumns, "columns within the limit");
                check(!cell.text.empty(), "no empty cell");
                check(sheets::utf8_length(cell.text) <= sheets::limits::kMaxCellCharacters, "cells within the limit");
            }
            return true;
        });
        sheets::ReadFailure failure;
        const auto guess = sheets::find_isbn_column(workbook, sheet, failure);
        if (read) {
            check(!read->reason.empty(), "a failure has a reason");
            continue;
        }
        check(guess.has_value(), "the guess reads what the plain reading read");
        const auto isbns =
            sheets::collect_isbns(workbook, {sheet, guess->column.value_or(0), guess->header_row}, failure);
        check(isbns.has_value() && isbns->sheet_rows.size() <= rows, "at most one ISBN per row");
        if (!isbns)
            continue;
        ResultList list;
        const auto links = sheets::import_isbns(list, *isbns);
        check(links.size() == isbns->sheet_rows.size() && list.size() == links.size(), "one list row per ISBN");
    }
}

} // namespace lorvane::fuzz
