/*
 * Keeps a lookup run's list in a WorkListStore file so that a later run can take it up. load()
 * restores the kept rows, decides from same_rows and the kept ListFacts whether to resume or start
 * over, then attaches the store as the list's observer. The note_ methods write the run's facts as
 * it goes and read the plan that load() stored, so load() must come first; finish() detaches, and
 * the destructor calls it.
 */
#include "cli/kept_run.h"

#include "text/encoding.h"
#include "worklist/import.h"
#include "worklist/row_types.h"

namespace lorvane::cli {
namespace {

// The rows an import of the same input gives: number and ISBN line, in order.
bool same_rows(const ResultList &kept, const ResultList &imported)
{
    // Rows are compared by position, so the same rows in another order count as another input.
    if (kept.size() != imported.size())
        return false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (const int column : {column::kNumber, column::kIsbn}) {
            if (kept.cell(i, column) != imported.cell(i, column))
                return false;
        }
    }
    return true;
}

} // namespace

KeptRun::KeptRun(const std::filesystem::path &path, std::FILE *err) : err_(err)
{
    StoreOptions options;
    options.file = path;
    const std::string shown = path.string();
    // The reporter can be called after the constructor returns, so it holds its own copy of the
    // path text; a NotOurs failure is worded as a refusal, any other as the list not being kept.
    options.on_failure = [err, shown](StoreFailure failure, const Text &reason) {
        const char *what = failure == StoreFailure::NotOurs ? "--store is refused:" : "the list is not kept in";
        std::fprintf(err, "lorvane-cli: %s '%s': %s\n", what, shown.c_str(), gbk_to_utf8(reason).c_str());
    };
    store_ = std::make_unique<WorkListStore>(std::move(options));
}

KeptRun::~KeptRun()
{
    finish();
}

bool KeptRun::refused() const
{
    return store_->failure() == StoreFailure::NotOurs;
}

namespace {

// The kept run as stderr names it.
std::string described(const ListFacts &kept)
{
    // A kept run of kind "one" with catalogue 3 reads "catalogue 3"; any kind other than "all" and
    // "one" is shown with its sources.
    if (kept.run_kind == "all")
        return "all catalogues";
    if (kept.run_kind == "one")
        return "catalogue " + std::to_string(kept.catalogue);
    return kept.run_kind + " " + kept.sources;
}

} // namespace

std::size_t KeptRun::load(ResultList &list, Bytes input, const RunPlan &plan)
{
    plan_ = &plan;
    facts_.run_kind = plan.kept_kind();
    facts_.sources = plan.kept_sources();
    facts_.catalogue = plan.source(1).catalogue ? lx_of(*plan.source(1).catalogue) : facts_.catalogue;
    const RestoredList restored = store_->restore(list);
    if (restored.rows > 0) {
        ResultList imported;
        import_isbn_bytes(imported, input);
        const ListFacts kept = restored.facts.value_or(ListFacts{});
        // A kept list with no run kind counts as this run; the catalogue is compared only for a
        // one-catalogue run.
        const bool same_run =
            kept.run_kind.empty() || (kept.run_kind == facts_.run_kind && kept.sources == facts_.sources &&
                                      (plan.kind() != PlanKind::OneCatalogue || kept.catalogue == facts_.catalogue));
        // Other rows are reported ahead of another run; either way the list is cleared, imported
        // afresh below, and the store starts a new list.
        if (!same_rows(list, imported)) {
            std::fprintf(err_, "lorvane-cli: the kept list holds other rows; it starts over with this file\n");
            list.clear();
        } else if (!same_run) {
            std::fprintf(err_, "lorvane-cli: the kept list is of another run (%s); it starts over with this one\n",
                         described(kept).c_str());
            list.clear();
        } else {
            resumed_ = true;
            finished_ = kept.run_finished;
            // Kept codes that the plan maps to no source (number 0) are dropped.
            for (const auto &[row, code] : restored.answered_by)
                if (const std::size_t number = plan.number_of_kept_code(code); number != 0)
                    answered_by_.emplace_back(row, number);
            // A catalogue code the plan does not know gives 0, which becomes step 1; a chain's
            // kept step outside 1 to plan.size() leaves kept_step_ at 1.
            if (plan.kind() == PlanKind::AllCatalogues)
                kept_step_ = std::max<std::size_t>(1, plan.number_of_kept_code(kept.catalogue));
            else if (plan.kind() == PlanKind::Chain && kept.step >= 1 &&
                     static_cast<std::size_t>(kept.step) <= plan.size())
                kept_step_ = static_cast<std::size_t>(kept.step);
        }
    }
    std::size_t rows = list.size();
    if (!resumed_)
        rows = import_isbn_bytes(list, std::move(input)).rows;
    if (rows == 0)
        return 0;
    list_ = &list;
    store_->attach(list);
    list.set_observer(&store_->observer());
    if (!resumed_ && restored.rows > 0)
        store_->start_new_list();
    return rows;
}

void KeptRun::note_step(std::size_t number, int thread_limit)
{
    const PlannedSource &source = plan_->source(number);
    if (plan_->kind() == PlanKind::OneCatalogue || plan_->kind() == PlanKind::AllCatalogues)
        facts_.catalogue = lx_of(*source.catalogue);
    else
        facts_.step = static_cast<int>(number);
    facts_.thread_limit = thread_limit;
    // Every step marks the run unfinished, so a run killed after it is resumed rather than taken
    // as done.
    facts_.run_finished = false;
    store_->set_facts(facts_);
}

void KeptRun::note_finished()
{
    facts_.run_finished = true;
    store_->set_facts(facts_);
}

void KeptRun::note_answered_by(RowId row, std::size_t number)
{
    // The store keeps the plan's code for the source, and load() maps it back with
    // number_of_kept_code.
    store_->note_answered_by(row, plan_->kept_code(number));
}

void KeptRun::finish()
{
    // With list_ cleared, a second call (the destructor's after lookup_command's) does nothing.
    if (!list_)
        return;
    store_->detach();
    list_->set_observer(nullptr);
    list_ = nullptr;
}

std::size_t check_unanswered_rows(ResultList &list)
{
    // Checks exactly the rows whose result cell is empty, so that query_selected asks only those
    // rows.
    return list.check_exactly_where(column::kResult, [](std::string_view verdict) { return verdict.empty(); });
}

} // namespace lorvane::cli
