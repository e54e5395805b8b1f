#pragma once
// The run step of `lorvane-cli lookup`: the plan's run (one catalogue, all four, a target, a
// chain), afresh or resumed from the kept run, then the --retries rounds.
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/kept_run.h"
#include "cli/run_observer.h"
#include "cli/run_plan.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// Looks up the rows of `list` in the sources of `plan` and returns when every lookup has ended.
// `kept` (may be null) is told the sources and answers as they come and, at the end, that the
// run is finished.
void run_lookups(ResultList &list, const LookupOptions &options, const RunPlan &plan, KeptRun *kept,
                 RunObserver &observer, std::FILE *err);

} // namespace lorvane::cli
