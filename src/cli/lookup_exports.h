#pragma once
// The export step of `lorvane-cli lookup`: every output file the options ask for.
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/run_observer.h"
#include "cli/sheet_files.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// Writes each output of `options` from `list` (the hit or miss rows are checked for the files that
// take them); each file that cannot be written is said on `err`. Returns false if any was not
// written.
// `sheet` is the spreadsheet input (null: a text file), which --xlsx gives back with the results.
bool write_outputs(ResultList &list, const LookupOptions &options, const RunObserver &observer, const SheetInput *sheet,
                   std::FILE *err);

} // namespace lorvane::cli
