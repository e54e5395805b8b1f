/*
 * Runs the lookup command from end to end: it refuses options this build or platform cannot serve,
 * reads the target password, builds the plan, imports the input (with the kept run), runs the
 * lookups, writes the outputs and turns the summary into an exit status. Each early refusal writes
 * one message on err and returns kUsage.
 */
#include "cli/lookup_command.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "cli/kept_run.h"
#include "cli/lookup_exports.h"
#include "cli/lookup_import.h"
#include "cli/lookup_run.h"
#include "cli/lookup_summary.h"
#include "cli/run_observer.h"
#include "cli/run_plan.h"
#include "cli/sheet_files.h"
#include "cli/shown_path.h"
#include "cli/target_password.h"

namespace lorvane::cli {
namespace {

bool has_targets(const LookupOptions &options)
{
    // Targets count whether they come from --target or from any source of --chain.
    return options.target ||
           std::any_of(options.chain.begin(), options.chain.end(), [](const ChainSource &s) { return s.target; });
}

} // namespace

int run_lookup(const LookupOptions &options, std::FILE *err, bool live)
{
    if (has_targets(options) && !LORVANE_CLI_WITH_TARGETS) {
        std::fprintf(err, "lorvane-cli: this build has no Z39.50/SRU support: --target and targets in --chain are "
                          "not available\n");
        return exit_status::kUsage;
    }
    if (asks_for_sheets(options) && !sheets_available()) {
        std::fprintf(err, "lorvane-cli: %s\n", kNoSheetsText);
        return exit_status::kUsage;
    }
    std::string password;
    if (options.target_options.password_file) {
        std::optional<std::string> read = read_target_password(*options.target_options.password_file);
        if (!read) {
            std::fprintf(err, "lorvane-cli: cannot read the password file %s\n",
                         shown(*options.target_options.password_file).c_str());
            return exit_status::kUsage;
        }
        password = std::move(*read);
    }
    // The plan is built only after the password is read, because it takes the password.
    const RunPlan plan(options, password);

    ResultList list;
    std::unique_ptr<KeptRun> kept;
    SheetInputPtr sheet;
    if (!import_input(options, plan, list, kept, sheet, err))
        return exit_status::kUsage;

    // The timed span covers the lookups and the observer's finish, not the import or the exports,
    // so the summary's rate is of lookup time only.
    const auto start = std::chrono::steady_clock::now();
    RunObserver observer(plan, err, live, options.retries);
    run_lookups(list, options, plan, kept.get(), observer, err);
    observer.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const bool written = write_outputs(list, options, observer, sheet.get(), err);
    // The kept run is finished only after the exports, because they check rows while the store
    // still keeps the list.
    if (kept)
        kept->finish();

    const RunSummary summary = summarize_run(list, observer, seconds);
    if (!live)
        std::fprintf(err, "lorvane-cli: %s\n", summary_text(summary).c_str());
    return exit_status_of(written, summary, observer, options.service_url, err);
}

} // namespace lorvane::cli
