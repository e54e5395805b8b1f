#pragma once
// The other programs the spreadsheet tests make and read workbooks with: Debian's Python with
// openpyxl (make_workbooks.py beside this file) and xlsx2csv.
#include <filesystem>
#include <string>

namespace lorvane::test {

// Writes make_workbooks.py's workbooks into `folder`.
void make_workbooks(const std::filesystem::path &folder);

// Every cell of `workbook` as openpyxl reads it: "sheet<TAB>cell<TAB>type<TAB>value[<TAB>format]"
// lines.
std::string openpyxl_cells(const std::filesystem::path &workbook);

// The first sheet of `workbook` as xlsx2csv writes it.
std::string xlsx2csv_text(const std::filesystem::path &workbook);

} // namespace lorvane::test
