#pragma once
// `lorvane-cli lookup`: import, run, wait, write the files, and the exit status.
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/exit_status.h"

namespace lorvane::cli {

// Messages and the progress or summary line go to `err`; `live` draws the progress line.
int run_lookup(const LookupOptions &options, std::FILE *err, bool live);

} // namespace lorvane::cli
