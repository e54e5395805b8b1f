#include "cli/lookup_run.h"

#include <map>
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

// The kept run hears the sources and answers of this run, and gives back the answers of the rows
// it kept.
void keep_run(KeptRun &kept, RunObserver &observer, const LookupOptions &options)
{
    observer.set_source_listener([&kept, &options](std::size_t number) { kept.note_step(number, options.threads); });
    for (const auto &[row, number] : kept.answered_by())
        observer.restore_answered_by(row, number);
    observer.set_answer_listener([&kept](RowId row, std::size_t number) { kept.note_answered_by(row, number); });
    if (!kept.resumed())
        kept.note_step(1, options.threads);
}

void run_afresh(QueryEngine &engine, const RunPlan &plan)
{
    switch (plan.kind()) {
    case PlanKind::OneCatalogue:
    case PlanKind::Target:
        engine.set_source(plan.source(1).lookup());
        engine.start_query_all();
        break;
    case PlanKind::AllCatalogues:
        engine.four_catalogue_run();
        break;
    case PlanKind::Chain:
        engine.chain_run(plan.lookups());
        break;
    }
    engine.wait_idle();
}

// A killed run taken up again: the rows without a verdict are asked in the run's source; a run
// with steps takes them through every step and its earlier misses through the steps from the one
// it had reached, so rows that already have their answer are not asked again. A finished run
// asks nothing.
void resume_run(QueryEngine &engine, ResultList &list, const RunPlan &plan, const KeptRun &kept, std::FILE *err)
{
    const std::size_t unanswered = kept.finished() ? 0 : check_unanswered_rows(list);
    std::fprintf(err, "lorvane-cli: resuming the kept list: %zu of %zu rows to look up\n", unanswered, list.size());
    if (kept.finished())
        return;
    switch (plan.kind()) {
    case PlanKind::OneCatalogue:
    case PlanKind::Target:
        if (unanswered == 0)
            return;
        engine.set_source(plan.source(1).lookup());
        engine.query_selected();
        break;
    case PlanKind::AllCatalogues:
        engine.four_catalogue_run(
            FourCatalogueResume{list.checked_row_ids(), *plan.source(kept.kept_step()).catalogue});
        break;
    case PlanKind::Chain:
        engine.chain_run(plan.lookups(), ChainResume{list.checked_row_ids(), kept.kept_step() - 1});
        break;
    }
    engine.wait_idle();
}

// --retries of a run without steps: each round asks again the rows with a failed lookup
// (RunObserver::failed_in), after a pause that doubles (0.5 s, 1 s, 2 s, ...; at most 30 s). A
// run with steps asks its failed rows again within each step (QuerySettings::step_retries).
void retry_failures(QueryEngine &engine, ResultList &list, const LookupOptions &options, const RunPlan &plan,
                    RunObserver &observer)
{
    if (plan.has_steps())
        return;
    const QuerySettings defaults;
    for (int attempt = 1; attempt <= options.retries; ++attempt) {
        std::map<std::size_t, std::vector<RowId>> failed; // by source
        for (const RowId id : list.row_ids())
            if (const std::size_t number = observer.failed_in(id); number != 0)
                failed[number].push_back(id);
        if (failed.empty())
            return;
        std::this_thread::sleep_for(retry_pause(defaults.first_retry_pause, attempt));
        observer.begin_retry(attempt, options.retries);
        for (const auto &[number, rows] : failed) {
            list.check_exactly(rows);
            engine.set_source(plan.source(number).lookup());
            engine.query_selected();
            engine.wait_idle();
        }
    }
}

} // namespace

void run_lookups(ResultList &list, const LookupOptions &options, const RunPlan &plan, KeptRun *kept,
                 RunObserver &observer, std::FILE *err)
{
    if (kept)
        keep_run(*kept, observer, options);
    {
        QueryEngine engine(list, settings_for(options), &observer);
        if (kept && kept->resumed())
            resume_run(engine, list, plan, *kept, err);
        else
            run_afresh(engine, plan);
        if (!kept || !kept->finished())
            retry_failures(engine, list, options, plan, observer);
    }
    if (kept)
        kept->note_finished();
}

} // namespace lorvane::cli
