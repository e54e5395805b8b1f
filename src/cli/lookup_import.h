#pragma once
// The first step of `lorvane-cli lookup`: the input list into the result list, from the kept run
// when --store holds these rows.
#include <cstdio>
#include <memory>

#include "cli/cli_options.h"
#include "cli/kept_run.h"
#include "cli/run_plan.h"
#include "cli/sheet_files.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// Fills the empty `list` from the input file and, with --store, opens the kept run of `plan` into
// `kept` (which then keeps the list). Returns false after saying why on `err`: the file cannot be
// read, the store is refused, or the file has no rows.
// A spreadsheet input is read as its ISBN column and kept in `sheet` for the exports.
bool import_input(const LookupOptions &options, const RunPlan &plan, ResultList &list, std::unique_ptr<KeptRun> &kept,
                  SheetInputPtr &sheet, std::FILE *err);

} // namespace lorvane::cli
