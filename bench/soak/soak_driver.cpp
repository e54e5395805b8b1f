#include "soak_driver.h"

#include <fstream>
#include <thread>

#include "service/demo_data.h"
#include "soak_checks.h"
#include "worklist/commands.h"
#include "worklist/export.h"
#include "worklist/file_io.h"
#include "worklist/import.h"
#include "worklist/row_interactions.h"

namespace lorvane::soak {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A run that has not ended by then is reported as stuck instead of waiting for ever.
constexpr auto kRunLimit = std::chrono::seconds(240);
// How long a pause may wait for its lookup to reach a safe point (a hang ends with the request's
// time-out).
constexpr auto kHoldWait = std::chrono::seconds(4);

} // namespace

SoakDriver::SoakDriver(ResultList &list, QueryEngine &engine, SoakWatch &watch, std::filesystem::path folder,
                       std::uint64_t seed)
    : list_(list), engine_(engine), watch_(watch), folder_(std::move(folder)), random_(seed)
{
}

std::size_t SoakDriver::below(std::size_t bound)
{
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

std::string SoakDriver::other_catalogue_isbn()
{
    for (;;) {
        const std::size_t book = below(service::kDemoBookLimit);
        for (int catalogue = 1; catalogue <= service::kCatalogueCount; ++catalogue)
            if (service::demo_holds(catalogue, book))
                return service::demo_isbn(book);
    }
}

void SoakDriver::import_books(std::size_t first_book, std::size_t rows)
{
    rows_per_import_ = rows;
    Bytes text;
    for (const std::string &isbn : service::demo_isbns(rows, first_book))
        text += isbn + "\r\n";
    text += "12345\r\n"; // too short: 长度不符, never sent
    const std::filesystem::path path = folder_ / "isbns.txt";
    std::ofstream(path, std::ios::binary) << text;
    import_isbn_file(list_, [&](const FileDialogRequest &) { return std::optional(path); });
    ++counts_.imports;
}

void SoakDriver::run(std::size_t lookups, std::chrono::seconds budget)
{
    const auto start = Clock::now();
    const auto run_and_check = [this](RunKind kind) {
        one_run(kind);
        if (after_each_run)
            after_each_run();
    };
    run_and_check(RunKind::QueryAll); // hits first, so that later failures have records to erase
    while (!counts_.stuck && watch_.counts().sent < lookups && Clock::now() - start < budget) {
        const double draw = uniform();
        if (draw < 0.3)
            run_and_check(RunKind::QueryAll);
        else if (draw < 0.55)
            run_and_check(RunKind::FourCatalogues);
        else if (draw < 0.8)
            run_and_check(RunKind::Misses);
        else
            run_and_check(RunKind::Selected);
        if (uniform() < 0.5)
            export_checked();
        if (list_.size() < rows_per_import_ / 2)
            import_books(below(service::kDemoBookLimit - rows_per_import_), rows_per_import_);
    }
}

void SoakDriver::one_run(RunKind kind)
{
    const int batches = kind == RunKind::FourCatalogues ? 4 : 1;
    const bool pause_planned = uniform() < 0.85;
    watch_.arm_last_start(pause_planned ? batches : 0);
    const auto started = Clock::now();
    // Some runs see a re-import, a random time after they start.
    bool import_due = uniform() < 0.2;
    const auto import_at = started + milliseconds(below(4000));

    switch (kind) {
    case RunKind::QueryAll:
        ++counts_.runs_query_all;
        engine_.start_query_all();
        break;
    case RunKind::FourCatalogues:
        ++counts_.runs_four_catalogues;
        engine_.four_catalogue_run();
        break;
    case RunKind::Misses:
        ++counts_.runs_misses;
        engine_.query_misses(kAllCatalogues[below(kAllCatalogues.size())]);
        break;
    case RunKind::Selected:
        ++counts_.runs_selected;
        list_.set_all_checked(false);
        for (RowId id : list_.row_ids())
            if (uniform() < 0.4)
                list_.set_checked_by_id(id, true);
        engine_.query_selected();
        break;
    }

    bool paused = false;
    bool resumed = false;
    Clock::time_point paused_at;
    for (;;) {
        if (pause_planned && !paused && watch_.last_start_seen()) {
            // A random delay: the lookup is then held before sending, before writing its row or
            // before giving its place back.
            std::this_thread::sleep_for(milliseconds(below(25)));
            engine_.pause_lookups();
            paused = true;
            paused_at = Clock::now();
            ++counts_.pauses;
        }
        if (paused && !resumed) {
            if (engine_.held_lookups() > 0) {
                ++counts_.pauses_that_held;
                resume_after_hold(kind);
                resumed = true;
            } else if (Clock::now() - paused_at > kHoldWait || engine_.active_lookups() == 0) {
                engine_.resume_lookups(); // its lookup had finished: the pause held nothing
                resumed = true;
            }
        }
        if (engine_.wait_idle(milliseconds(5 + below(60))))
            break;
        if (Clock::now() - started > kRunLimit) {
            counts_.stuck = true;
            break;
        }
        if (import_due && Clock::now() >= import_at) {
            import_books(below(service::kDemoBookLimit - rows_per_import_), rows_per_import_);
            import_due = false;
        }
        random_operation(kind);
    }
    if (paused && !resumed)
        engine_.resume_lookups();
    watch_.arm_last_start(0);
}

// While the run's last lookup is held: edit its row (held before sending, the edit comes before
// the ISBN is read; held before writing, the answer is for the old ISBN) and maybe do something
// else, then resume.
void SoakDriver::resume_after_hold(RunKind kind)
{
    if (uniform() < 0.8 && edit_isbn(watch_.recently_started(0)))
        ++counts_.edits_while_held;
    if (uniform() < 0.5)
        random_operation(kind);
    std::this_thread::sleep_for(milliseconds(below(30)));
    engine_.resume_lookups();
}

void SoakDriver::random_operation(RunKind kind)
{
    const double draw = uniform();
    if (draw < 0.30)
        edit_near_progress();
    else if (draw < 0.40)
        edit_anywhere();
    else if (draw < 0.46)
        sort_by_random_column();
    else if (draw < 0.54)
        delete_rows(kind);
    else if (draw < 0.64)
        switch_catalogue();
    else if (draw < 0.68 && kind == RunKind::QueryAll)
        export_checked(); // its select_hits would change the marks the other runs read
}

bool SoakDriver::edit_isbn(std::optional<RowId> row)
{
    const std::optional<std::size_t> index = row ? list_.index_of(*row) : std::nullopt;
    if (!index)
        return false;
    CellHitInfo hit;
    hit.row = static_cast<int>(*index);
    hit.column = column::kIsbn;
    hit.row_id = row;
    if (!commit_cell_editor(list_, hit, other_catalogue_isbn()))
        return false;
    ++counts_.edits;
    return true;
}

// The rows most recently handed to lookups: likely out or held right now.
void SoakDriver::edit_near_progress()
{
    if (const std::optional<RowId> row = watch_.recently_started(below(4)))
        edit_isbn(row);
    else
        edit_anywhere();
}

void SoakDriver::edit_anywhere()
{
    if (!list_.empty())
        edit_isbn(list_.id_at(below(list_.size())));
}

void SoakDriver::sort_by_random_column()
{
    if (on_column_header_clicked(list_, header_, static_cast<int>(below(kColumnCount))).sorted)
        ++counts_.sorts;
}

void SoakDriver::delete_rows(RunKind kind)
{
    if (list_.empty())
        return;
    if (kind == RunKind::QueryAll && uniform() < 0.5) {
        list_.set_all_checked(false);
        const std::size_t count = 1 + below(3);
        for (std::size_t i = 0; i < count; ++i)
            list_.set_checked(below(list_.size()), true);
        const std::size_t before = list_.size();
        delete_checked_rows(list_);
        counts_.rows_deleted += before - list_.size();
        return;
    }
    list_.set_current_row(below(list_.size()));
    if (!delete_current_row(list_))
        ++counts_.rows_deleted;
}

void SoakDriver::switch_catalogue()
{
    engine_.set_catalogue(kAllCatalogues[below(kAllCatalogues.size())]);
    ++counts_.catalogue_switches;
}

void SoakDriver::export_checked()
{
    select_hits(list_);
    const std::filesystem::path path = folder_ / ("marc-" + std::to_string(counts_.exports + 1) + ".iso");
    const ExportOutcome outcome = export_marc(list_, [&](const FileDialogRequest &) { return std::optional(path); });
    if (!outcome.written)
        return;
    ++counts_.exports;
    const std::optional<Bytes> bytes = read_whole_file(path);
    const ExportCheck check = bytes ? check_marc_export(*bytes) : ExportCheck{0, "the file cannot be read"};
    counts_.exported_records += check.records;
    if (check.problem.empty()) {
        std::filesystem::remove(path);
        return;
    }
    if (counts_.exports_broken++ == 0)
        counts_.first_broken_export = path.string() + ": " + check.problem; // kept for a look
}

} // namespace lorvane::soak
