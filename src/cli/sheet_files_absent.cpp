// lorvane-cli without spreadsheets: every spreadsheet option is refused before the run
// (lookup_command.cpp), so nothing here is ever asked to read or write one.
#include "cli/sheet_files.h"

namespace lorvane::cli {

class SheetInput {};

void SheetInputDelete::operator()(SheetInput *input) const
{
    delete input;
}

bool sheets_available()
{
    return false;
}

SheetInputPtr read_sheet_input(const LookupOptions &, Text &, std::FILE *err)
{
    std::fprintf(err, "lorvane-cli: %s\n", kNoSheetsText);
    return nullptr;
}

void link_sheet_rows(SheetInput &, const ResultList &) {}

bool write_xlsx_output(const ResultList &, const RunObserver &, const SheetInput *, const std::filesystem::path &,
                       std::FILE *)
{
    return false;
}

bool write_csv_output(const ResultList &, const RunObserver &, const std::filesystem::path &, std::FILE *)
{
    return false;
}

} // namespace lorvane::cli
