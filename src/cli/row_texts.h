#pragma once
// The per-row files of lorvane-cli: --report and --details.
#include "cli/run_observer.h"
#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// --report: "number, ISBN, verdict, lx" per row, tab-separated, in GBK, CR LF; lx is the
// catalogue that wrote the verdict, empty when a target did or none.
Text report_text(const ResultList &list, const RunObserver &observer);

// --details: a header line, then per row its number, ISBN, verdict, lx, failure, ISBN note, the
// record's title, publisher/date and price, the target that wrote the verdict and the records
// note of its hit (共N条，取第K条), tab-separated, in UTF-8, CR LF.
Text details_text(const ResultList &list, const RunObserver &observer);

} // namespace lorvane::cli
