#pragma once
// The user of the fault soak: starts runs (查全部, 四库自动查询, a miss command, 查选中) one after
// the other and, while each runs, deletes rows, sorts, re-imports, edits ISBN cells to other
// ISBNs of the catalogue, switches the catalogue, exports and checks each export, and pauses and
// resumes, at random points drawn from a fixed seed.
//
// 暂停 holds the most recently started lookup, and 恢复 lets go only the most recently started
// one: a pause made while rows are still being started would leave its lookup held until the
// engine closes. So the driver pauses after the last start of a run (at a random delay, so the
// lookup is held before sending, before writing or before giving its place back), edits rows
// while it is held, and resumes before it starts anything else.
//
// The commands on checked rows (select, export, delete checked) are used during 查全部 runs and
// between runs only: the window disables them while the four-catalogue run sets the marks, and
// during a miss command or 查选中 they would change the marks the run is reading. Rows are
// deleted one at a time (the current row) in those runs instead.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "query/query_engine.h"
#include "soak_watch.h"
#include "worklist/column_sort.h"
#include "worklist/result_list.h"

namespace lorvane::soak {

struct DriverCounts {
    std::size_t runs_query_all = 0;
    std::size_t runs_four_catalogues = 0;
    std::size_t runs_misses = 0;
    std::size_t runs_selected = 0;
    std::size_t edits = 0;
    std::size_t edits_while_held = 0;
    std::size_t sorts = 0;
    std::size_t rows_deleted = 0;
    std::size_t imports = 0;
    std::size_t catalogue_switches = 0;
    std::size_t pauses = 0;
    std::size_t pauses_that_held = 0;
    std::size_t exports = 0; // written
    std::size_t exports_broken = 0;
    std::size_t exported_records = 0;
    std::string first_broken_export; // its path and what is wrong with it
    bool stuck = false;              // a run did not end in time
};

class SoakDriver final {
public:
    // Export and import files go to `folder`.
    SoakDriver(ResultList &list, QueryEngine &engine, SoakWatch &watch, std::filesystem::path folder,
               std::uint64_t seed);

    // Imports `rows` demo books from `first_book` on, and one line too short to look up, through
    // the import's own file reading.
    void import_books(std::size_t first_book, std::size_t rows);

    // Runs until `lookups` lookups have asked the service or `budget` has passed (the run under
    // way is finished either way).
    void run(std::size_t lookups, std::chrono::seconds budget);

    const DriverCounts &counts() const { return counts_; }

    // Called after each run, once the engine is idle and before anything else changes the list:
    // the soak checks the rows there, not only at the end (a re-import may have emptied them).
    std::function<void()> after_each_run;

private:
    enum class RunKind { QueryAll, FourCatalogues, Misses, Selected };

    void one_run(RunKind kind);
    void random_operation(RunKind kind);
    void resume_after_hold(RunKind kind);

    bool edit_isbn(std::optional<RowId> row);
    void edit_near_progress();
    void edit_anywhere();
    void sort_by_random_column();
    void delete_rows(RunKind kind);
    void switch_catalogue();
    void export_checked();

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
    std::size_t below(std::size_t bound);
    std::string other_catalogue_isbn();

    ResultList &list_;
    QueryEngine &engine_;
    SoakWatch &watch_;
    std::filesystem::path folder_;
    std::mt19937_64 random_;
    ColumnHeader header_;
    std::size_t rows_per_import_ = 0;
    DriverCounts counts_;
};

} // namespace lorvane::soak
