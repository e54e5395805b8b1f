#pragma once
// The per-row files of lorvane-cli: --report and --details.
#include "cli/run_observer.h"
#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// --report: "number, ISBN, verdict, lx" per row, tab-separated, in GBK, CR LF.
Text report_text(const ResultList &list, const RunObserver &observer);

// --details: a header line, then per row its number, ISBN, verdict, lx, failure, ISBN note and the
// record's title, publisher/date and price, tab-separated, in UTF-8, CR LF.
Text details_text(const ResultList &list, const RunObserver &observer);

} // namespace lorvane::cli
