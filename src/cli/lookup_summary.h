#pragma once
// The last step of `lorvane-cli lookup`: the rows counted by verdict, and the exit status.
#include <cstdio>
#include <string>

#include "cli/progress_text.h"
#include "cli/run_observer.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// The rows of `list` by verdict, with the run's lookups and its `seconds`.
RunSummary summarize_run(const ResultList &list, const RunObserver &observer, double seconds);

// The exit status of a run whose outputs were all `written` or not; a run in which no request got
// an answer from its sources (the service at `service_url`, the targets) says so on `err`.
int exit_status_of(bool written, const RunSummary &summary, const RunObserver &observer, const std::string &service_url,
                   std::FILE *err);

} // namespace lorvane::cli
