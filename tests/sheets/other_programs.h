#pragma once
// The other programs the spreadsheet tests make and read workbooks with: Debian's Python with
// openpyxl (make_workbooks.py beside this file) and xlsx2csv.
#include <filesystem>
#include <string>

namespace lorvane::test {

// Writes make_workbooks.py's workbooks into `folder`.
void make_workbooks(const std::filesystem::path &folder);

// An order list of three ISBNs (the second stored as a number) at `path`: a title row, an empty
// row, titles on row 3 (序号, 书名, ISBN, 定价), then rows 4, 5, a row without an ISBN and row 7.
void make_order_list(const std::filesystem::path &path, const std::string &first, const std::string &second,
                     const std::string &third);

// Every cell of `workbook` as openpyxl reads it: "sheet<TAB>cell<TAB>type<TAB>value[<TAB>format]"
// lines.
std::string openpyxl_cells(const std::filesystem::path &workbook);

// The first sheet of `workbook` as xlsx2csv writes it.
std::string xlsx2csv_text(const std::filesystem::path &workbook);

} // namespace lorvane::test
