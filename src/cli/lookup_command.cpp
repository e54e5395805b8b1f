#include "cli/lookup_command.h"

#include <chrono>
#include <memory>

#include "cli/kept_run.h"
#include "cli/lookup_exports.h"
#include "cli/lookup_import.h"
#include "cli/lookup_run.h"
#include "cli/lookup_summary.h"
#include "cli/run_observer.h"

namespace lorvane::cli {

int run_lookup(const LookupOptions &options, std::FILE *err, bool live)
{
    ResultList list;
    std::unique_ptr<KeptRun> kept;
    if (!import_input(options, list, kept, err))
        return exit_status::kUsage;

    const auto start = std::chrono::steady_clock::now();
    RunObserver observer(err, live, options.all_catalogues, options.retries);
    run_lookups(list, options, kept.get(), observer, err);
    observer.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const bool written = write_outputs(list, options, observer, err);
    if (kept)
        kept->finish();

    const RunSummary summary = summarize_run(list, observer, seconds);
    if (!live)
        std::fprintf(err, "lorvane-cli: %s\n", summary_text(summary).c_str());
    return exit_status_of(written, summary, observer, options.service_url, err);
}

} // namespace lorvane::cli
