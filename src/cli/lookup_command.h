#pragma once
// `lorvane-cli lookup`: import, run, wait, write the files, and the exit status.
#include <cstdio>

#include "cli/cli_options.h"

namespace lorvane::cli {

namespace exit_status {
inline constexpr int kAllAnswered = 0; // every row got a verdict or 长度不符
inline constexpr int kUsage = 1;       // bad usage, unreadable input, an output not written
inline constexpr int kNoService = 2;   // requests were sent and none got an answer
inline constexpr int kSomeFailed = 3;  // some rows have an empty verdict
} // namespace exit_status

// Messages and the progress or summary line go to `err`; `live` draws the progress line.
int run_lookup(const LookupOptions &options, std::FILE *err, bool live);

} // namespace lorvane::cli
