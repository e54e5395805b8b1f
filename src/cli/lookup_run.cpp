#include "cli/lookup_run.h"

#include <array>
#include <thread>
#include <vector>

#include "query/query_engine.h"

namespace lorvane::cli {
namespace {

// The command-line client waits for every lookup of a pass before the next begins, so it leaves
// out the pauses that only let the window's rows settle; the hold stays, it throttles requests.
QuerySettings settings_for(const LookupOptions &options)
{
    QuerySettings settings;
    settings.service_url = options.service_url;
    settings.thread_count_text = std::to_string(options.threads);
    settings.end_wait = Milliseconds(0);
    settings.step_pause = Milliseconds(0);
    settings.switch_pause = Milliseconds(0);
    settings.failure_notes = true; // the reasons go to --details, and --retries finds the rows by them
    settings.step_retries = options.retries;
    return settings;
}

// The kept run hears the catalogues and answers of this run, and gives back the answers of the
// rows it kept.
void keep_run(KeptRun &kept, RunObserver &observer, const LookupOptions &options)
{
    observer.set_catalogue_listener(
        [&kept, &options](DatabaseKind catalogue) { kept.note_catalogue(catalogue, options.threads); });
    for (const auto &[row, lx] : kept.answered_by())
        observer.restore_answered_by(row, lx);
    observer.set_answer_listener([&kept](RowId row, int lx) { kept.note_answered_by(row, lx); });
    if (!kept.resumed())
        kept.note_catalogue(options.all_catalogues ? DatabaseKind::Acquisitions : options.catalogue, options.threads);
}

void run_afresh(QueryEngine &engine, const LookupOptions &options)
{
    engine.set_catalogue(options.catalogue);
    if (options.all_catalogues)
        engine.four_catalogue_run();
    else
        engine.start_query_all();
    engine.wait_idle();
}

// A killed run taken up again: the rows without a verdict are asked in the run's catalogue; a
// four-catalogue run takes them through every step and its earlier misses through the steps
// from the one it had reached, so rows that already have their answer are not asked again. A
// finished run asks nothing.
void resume_run(QueryEngine &engine, ResultList &list, const LookupOptions &options, const KeptRun &kept,
                std::FILE *err)
{
    const std::size_t unanswered = kept.finished() ? 0 : check_unanswered_rows(list);
    std::fprintf(err, "lorvane-cli: resuming the kept list: %zu of %zu rows to look up\n", unanswered, list.size());
    if (kept.finished())
        return;
    if (options.all_catalogues) {
        engine.four_catalogue_run(FourCatalogueResume{list.checked_row_ids(), kept.kept_catalogue()});
    } else if (unanswered > 0) {
        engine.set_catalogue(options.catalogue);
        engine.query_selected();
    }
    engine.wait_idle();
}

// --retries of a one-catalogue run: each round asks again the rows with a failed lookup
// (RunObserver::failed_in), after a pause that doubles (0.5 s, 1 s, 2 s, ...; at most 30 s). A
// four-catalogue run asks its failed rows again within each step (QuerySettings::step_retries).
void retry_failures(QueryEngine &engine, ResultList &list, const LookupOptions &options, RunObserver &observer)
{
    if (options.all_catalogues)
        return;
    const QuerySettings defaults;
    for (int attempt = 1; attempt <= options.retries; ++attempt) {
        std::array<std::vector<RowId>, 5> failed; // by lx
        bool any = false;
        for (const RowId id : list.row_ids()) {
            const int lx = observer.failed_in(id);
            if (lx != 0) {
                failed[static_cast<std::size_t>(lx)].push_back(id);
                any = true;
            }
        }
        if (!any)
            return;
        std::this_thread::sleep_for(retry_pause(defaults.first_retry_pause, attempt));
        observer.begin_retry(attempt, options.retries);
        for (int lx = 1; lx <= 4; ++lx) {
            const std::vector<RowId> &rows = failed[static_cast<std::size_t>(lx)];
            if (rows.empty())
                continue;
            list.check_exactly(rows);
            engine.set_catalogue(*database_kind_from_lx(lx));
            engine.query_selected();
            engine.wait_idle();
        }
    }
}

} // namespace

void run_lookups(ResultList &list, const LookupOptions &options, KeptRun *kept, RunObserver &observer, std::FILE *err)
{
    if (kept)
        keep_run(*kept, observer, options);
    {
        QueryEngine engine(list, settings_for(options), &observer);
        if (kept && kept->resumed())
            resume_run(engine, list, options, *kept, err);
        else
            run_afresh(engine, options);
        if (!kept || !kept->finished())
            retry_failures(engine, list, options, observer);
    }
    if (kept)
        kept->note_finished();
}

} // namespace lorvane::cli
