// The fault soak: the real catalogue service on loopback failing 30 % of the lookups (error
// pages, resets, hangs, cut-off and garbage replies), the query engine running 查全部, the
// four-catalogue run, miss commands and 查选中 one after the other, and a driver that meanwhile
// deletes, sorts, re-imports, edits ISBN cells, switches the catalogue, exports, pauses and
// resumes at random points (soak_driver.h), until at least 10,000 lookups have asked the service.
// Then, from the list and what the watch heard (soak_watch.h):
//   soak_misplaced_records  rows holding a record, written after their ISBN last changed, that is
//                           not the record of that ISBN (010 $a against the ISBN as the lookup
//                           sends it), checked after every run and at the end;
//   soak_erased_hits        failing re-lookups that left a hit row without its record;
//   soak_active_after       places still taken once the engine is idle;
//   soak_broken_exports     exports that are not whole ISO 2709 records each followed by CR LF;
//   soak_rss_growth_mb      resident memory after the run minus before it, the list cleared.
// Exit status 1 when a figure misses its goal or fewer lookups were made.
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "query/lookup_request.h"
#include "service/catalogue_service.h"
#include "soak_checks.h"
#include "soak_driver.h"
#include "soak_watch.h"
#include "support/figure.h"
#include "worklist/import.h"

namespace {

using namespace lorvane;
using std::chrono::milliseconds;

constexpr std::uint64_t kSeed = 20241009;
constexpr std::size_t kLookups = 10'000;
constexpr std::size_t kRows = 1'200;
constexpr auto kBudget = std::chrono::seconds(420);
constexpr double kFaultRate = 0.06; // each of five kinds: 30 % in all

struct RecordCheck {
    std::size_t with_record = 0;
    std::set<RowId> misplaced_rows;
    std::size_t misplaced = 0;                 // distinct rows, over every check
    std::size_t predating_edit = 0;            // written before the ISBN was edited
    std::size_t predating_edit_other_book = 0; // of those, another book's record
};

// Every row with a record: is it the record of the ISBN the row holds now? Adds to `check`
// (its counts of rows with records and of older records are those of this check).
void check_records(const ResultList &list, const soak::SoakWatch &watch, RecordCheck &check)
{
    check.with_record = 0;
    check.predating_edit = 0;
    check.predating_edit_other_book = 0;
    for (RowId id : list.row_ids()) {
        const std::optional<ResultRow> row = list.row_by_id(id);
        if (!row || row->cells[column::kMarc].empty())
            continue;
        ++check.with_record;
        const std::optional<Text> sent = lookup_isbn(row->cells[column::kIsbn]);
        const std::optional<std::string> named = soak::record_isbn(row->cells[column::kMarc]);
        const bool same_book = sent && named && *sent == *named;
        if (watch.record_predates_isbn_edit(id)) {
            ++check.predating_edit;
            check.predating_edit_other_book += same_book ? 0 : 1;
        } else if (!same_book) {
            check.misplaced_rows.insert(id);
        }
    }
    check.misplaced = check.misplaced_rows.size();
}

double megabytes(long long bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lorvane-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    service::ServiceOptions options;
    for (service::FaultKind kind : {service::FaultKind::error, service::FaultKind::reset, service::FaultKind::hang,
                                    service::FaultKind::truncate, service::FaultKind::garbage})
        options.faults.push_back({kind, kFaultRate});
    options.random_seed = kSeed;
    options.latency_ms = 5; // with the jitter, a lookup is out long enough for edits to meet it
    options.jitter_ms = 20;
    service::CatalogueService service(std::move(options));
    if (!service.start()) {
        std::fprintf(stderr, "the catalogue service did not start: %s\n", service.error().c_str());
        return 1;
    }

    ResultList list;
    soak::SoakWatch watch(list);
    list.set_observer(&watch);
    QuerySettings settings;
    settings.service_url = service.base_url();
    settings.thread_count_text = "20";
    settings.hold = milliseconds(100);
    settings.end_wait = milliseconds(50);
    settings.step_pause = milliseconds(100);
    settings.switch_pause = milliseconds(50);
    settings.request_timeout_seconds = 1; // hangs end
    QueryEngine engine(list, settings, &watch);
    soak::SoakDriver driver(list, engine, watch, folder, kSeed);

    // A first small run brings up the lookup threads, the service's workers and libcurl, so the
    // memory figure shows growth during the soak, not start-up.
    const long long rss_cold = soak::trimmed_resident_bytes();
    driver.import_books(0, 300);
    engine.start_query_all();
    engine.wait_idle(std::chrono::minutes(2));
    list.clear();
    watch.reset_counts();
    const long long rss_before = soak::trimmed_resident_bytes();

    RecordCheck records;
    std::size_t checks = 0;
    std::size_t checked_records = 0;
    driver.after_each_run = [&] {
        check_records(list, watch, records);
        ++checks;
        checked_records += records.with_record;
    };
    driver.import_books(0, kRows);
    const double seconds = bench::seconds_of([&] { driver.run(kLookups, kBudget); });
    const bool idle = engine.wait_idle(std::chrono::seconds(60));
    const std::size_t active_after = engine.active_lookups();
    check_records(list, watch, records);
    ++checks;
    checked_records += records.with_record;
    const soak::LookupCounts lookups = watch.counts();
    const soak::DriverCounts &ops = driver.counts();

    std::printf("soak: seed %llu, %.0f s, %zu rows at the end (%zu with a record)\n",
                static_cast<unsigned long long>(kSeed), seconds, list.size(), records.with_record);
    std::printf("lookups: %zu asked the service; %zu answered, %zu failed, %zu 长度不符, %zu dropped, %zu abandoned\n",
                lookups.sent, lookups.answered, lookups.failed, lookups.wrong_length, lookups.dropped,
                lookups.abandoned);
    std::printf("failures: %zu without an answer (reset, hang), %zu error pages, %zu cut-off or garbage replies; "
                "%zu were re-lookups of hit rows\n",
                lookups.failed_no_answer, lookups.failed_error_status, lookups.failed_bad_body,
                lookups.failed_relookups_of_hits);
    std::printf("runs: %zu 查全部, %zu four-catalogue, %zu miss commands, %zu 查选中\n", ops.runs_query_all,
                ops.runs_four_catalogues, ops.runs_misses, ops.runs_selected);
    std::printf("driver: %zu ISBN edits (%zu while a lookup was held), %zu sorts, %zu rows deleted, %zu imports, "
                "%zu catalogue switches, %zu pauses (%zu held a lookup), %zu exports of %zu records\n",
                ops.edits, ops.edits_while_held, ops.sorts, ops.rows_deleted, ops.imports, ops.catalogue_switches,
                ops.pauses, ops.pauses_that_held, ops.exports, ops.exported_records);
    std::printf("records checked: %zu in %zu checks (after each run and at the end)\n", checked_records, checks);
    std::printf("rows whose record was written before their ISBN was edited (the user's change, not counted): "
                "%zu, %zu of them another book's\n",
                records.predating_edit, records.predating_edit_other_book);
    if (!ops.first_broken_export.empty())
        std::printf("first broken export: %s\n", ops.first_broken_export.c_str());
    if (ops.stuck || !idle)
        std::printf("the engine did not become idle in time\n");

    list.clear();
    watch.forget_rows();
    const long long rss_after = soak::trimmed_resident_bytes();
    std::printf("resident memory: %.1f MB at start, %.1f MB before the soak, %.1f MB after it\n", megabytes(rss_cold),
                megabytes(rss_before), megabytes(rss_after));

    const double rss_growth = megabytes(rss_after - rss_before);
    bench::print_figure("soak_misplaced_records", static_cast<double>(records.misplaced), "<=", 0);
    bench::print_figure("soak_erased_hits", static_cast<double>(lookups.erased_hits), "<=", 0);
    bench::print_figure("soak_active_after", static_cast<double>(active_after), "<=", 0);
    bench::print_figure("soak_broken_exports", static_cast<double>(ops.exports_broken), "<=", 0);
    bench::print_figure("soak_rss_growth_mb", rss_growth, "<=", 20);

    engine.shutdown();
    list.set_observer(nullptr);
    service.stop();
    if (ops.exports_broken == 0)
        std::filesystem::remove_all(folder);

    const bool enough = lookups.sent >= kLookups;
    if (!enough)
        std::printf("only %zu lookups asked the service, fewer than %zu\n", lookups.sent, kLookups);
    const bool at_goal = records.misplaced == 0 && lookups.erased_hits == 0 && active_after == 0 &&
                         ops.exports_broken == 0 && rss_growth <= 20;
    return at_goal && enough && !ops.stuck ? 0 : 1;
}
