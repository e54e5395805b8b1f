/*
 * Counts the finished list's rows by verdict and maps the run's outcome to an exit status.
 */
#include "cli/lookup_summary.h"

#include "cli/exit_status.h"
#include "worklist/result_classification.h"

namespace lorvane::cli {

RunSummary summarize_run(const ResultList &list, const RunObserver &observer, double seconds)
{
    RunSummary summary;
    summary.rows = list.size();
    summary.lookups = observer.lookups();
    summary.seconds = seconds;
    for (const RowId id : list.row_ids()) {
        const Text verdict = list.cell_by_id(id, column::kResult).value_or(Text());
        // An empty verdict is a failure; a verdict that is neither a miss nor a hit is counted in
        // none, so the three counts can sum to less than rows.
        if (verdict.empty())
            ++summary.failed;
        else if (is_miss(verdict))
            ++summary.misses;
        else if (is_hit(verdict))
            ++summary.hits;
    }
    return summary;
}

int exit_status_of(bool written, const RunSummary &summary, const RunObserver &observer, const std::string &service_url,
                   std::FILE *err)
{
    if (!written)
        return exit_status::kUsage;
    // A write failure outranks everything else; a run that sent no requests, such as a finished
    // kept run, never gives kNoService.
    if (observer.requests() > 0 && observer.reached_service() == 0) {
        std::fprintf(err, "lorvane-cli: no lookup reached %s\n", observer.plan().unreached_text(service_url).c_str());
        return exit_status::kNoService;
    }
    return summary.failed > 0 ? exit_status::kSomeFailed : exit_status::kAllAnswered;
}

} // namespace lorvane::cli
