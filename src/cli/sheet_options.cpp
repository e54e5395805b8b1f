/*
 * Decides from the options alone whether a run needs spreadsheet support: an input named .xlsx,
 * .csv or .tsv, or any spreadsheet option that is set.
 */
#include "cli/sheet_files.h"

#include "text/text.h"

namespace lorvane::cli {

bool is_sheet_input(const std::filesystem::path &path)
{
    const std::string extension = path.extension().string();
    return equals_ignoring_case(extension, ".xlsx") || equals_ignoring_case(extension, ".csv") ||
           equals_ignoring_case(extension, ".tsv");
}

bool asks_for_sheets(const LookupOptions &options)
{
    return is_sheet_input(options.isbn_file) || options.xlsx_file || options.csv_file || options.sheet ||
           options.column;
}

} // namespace lorvane::cli
