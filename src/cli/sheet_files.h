#pragma once
// lorvane-cli's spreadsheets: an order list (.xlsx, .csv, .tsv) as the input, and the run's rows
// as --xlsx and --csv. A build without spreadsheets (LORVANE_WITH_SHEETS off) has none of them
// and says so instead of reading a workbook as text.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/cli_options.h"
#include "cli/run_observer.h"
#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// False in a build without spreadsheets.
bool sheets_available();
inline constexpr const char *kNoSheetsText =
    "this build has no spreadsheet support: .xlsx, .csv and .tsv input and --xlsx, --csv, --sheet and "
    "--column are not available";

// The options ask for a spreadsheet: such an input file or such an output.
bool asks_for_sheets(const LookupOptions &options);
// The input file is read as a spreadsheet (by its name: .xlsx, .csv, .tsv in any case).
bool is_sheet_input(const std::filesystem::path &path);

// What a spreadsheet input keeps for the exports: the file, the sheet and column read, and which
// list row came from which sheet row.
class SheetInput;
struct SheetInputDelete {
    void operator()(SheetInput *input) const;
};
using SheetInputPtr = std::unique_ptr<SheetInput, SheetInputDelete>;

// Reads the ISBN column of the input file (options.sheet, options.column, else the guess) into
// `lines` (GBK, CR LF after each, the form the text import takes). Null after saying why on
// `err`.
SheetInputPtr read_sheet_input(const LookupOptions &options, Text &lines, std::FILE *err);

// Links the rows of `list` (imported from those lines, in their order) to their sheet rows.
void link_sheet_rows(SheetInput &input, const ResultList &list);

// --xlsx: the rows of the run; with a workbook input (`input` not null) every row of its sheet,
// its own cells first. --csv: the rows of the run. False when the file was not written; the
// reason, if the input could no longer be read, is said on `err`.
bool write_xlsx_output(const ResultList &list, const RunObserver &observer, const SheetInput *input,
                       const std::filesystem::path &path, std::FILE *err);
bool write_csv_output(const ResultList &list, const RunObserver &observer, const std::filesystem::path &path,
                      std::FILE *err);

} // namespace lorvane::cli
