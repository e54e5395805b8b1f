// The kept work list's costs: the lookups with the store on against off (10,000 lookups at the
// limit 20, no hold, a service that answers at once), the time until a 10⁶-line import is
// wholly in the file against the import itself, the restore of 10⁵ hit rows with records, and
// the file's bytes per such row.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bench_service.h"
#include "query/query_engine.h"
#include "query/thread_priority.h"
#include "service/demo_data.h"
#include "store/work_list_store.h"
#include "support/figure.h"

namespace {

using namespace lorvane;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLookups = 10'000;
constexpr std::size_t kImportLines = 1'000'000;
constexpr std::size_t kRestoreRows = 100'000;
const Text kHit = "\xC3\xFC\xD6\xD0"; // 命中

std::filesystem::path fresh_file(const std::filesystem::path &folder, const std::string &name)
{
    const std::filesystem::path file = folder / name;
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
    return file;
}

StoreOptions options_for(const std::filesystem::path &file)
{
    StoreOptions options;
    options.file = file;
    options.writer_start = [] { lower_this_thread_priority(kStoreWriterPrioritySteps); };
    options.on_failure = [](StoreFailure failure, const Text &) {
        std::fprintf(stderr, "store failure: %s\n", std::string(store_failure_name(failure)).c_str());
    };
    return options;
}

double lookups_per_second(const std::string &url, const std::optional<std::filesystem::path> &file)
{
    ResultList list;
    bench::fill_with_demo_isbns(list, kLookups);
    std::optional<WorkListStore> store;
    if (file) {
        store.emplace(options_for(*file));
        store->attach(list);
        list.set_observer(&store->observer());
        store->flush();
    }
    QuerySettings settings;
    settings.service_url = url;
    settings.thread_count_text = "20";
    settings.hold = Milliseconds(0);
    settings.end_wait = Milliseconds(0);
    QueryEngine engine(list, settings);
    const double seconds = bench::seconds_of([&] {
        engine.start_query_all();
        engine.wait_idle();
    });
    if (store) {
        store->flush();
        list.set_observer(nullptr);
    }
    return static_cast<double>(kLookups) / seconds;
}

} // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lorvane-store-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    // Lookups, off and on in turn, the best of each.
    {
        const auto service = bench::start_demo_service(0);
        double off = 0;
        double on = 0;
        for (int round = 0; round < 2; ++round) {
            off = std::max(off, lookups_per_second(service->base_url(), std::nullopt));
            on = std::max(on, lookups_per_second(service->base_url(), fresh_file(folder, "lookups.sqlite3")));
        }
        std::printf("lookups: %.0f/s without the store, %.0f/s with it\n", off, on);
        bench::print_figure("store_lookup_rate_ratio", on / off, ">=", 0.95);
    }

    // A 10⁶-line import: until it is all in the file, against the import alone.
    {
        Text lines;
        for (const std::string &isbn : service::demo_isbns(kImportLines))
            lines += isbn + "\r\n";
        ResultList list;
        WorkListStore store(options_for(fresh_file(folder, "import.sqlite3")));
        store.attach(list);
        list.set_observer(&store.observer());
        store.flush();
        const auto start = Clock::now();
        list.append_imported_lines(lines);
        const double import_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        store.flush();
        const double kept_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        list.set_observer(nullptr);
        std::printf("import of %zu lines: %.3f s; wholly in the file after %.3f s\n", kImportLines, import_seconds,
                    kept_seconds);
        bench::print_figure("store_import_1m_ratio", kept_seconds / import_seconds, "<=", 3);
    }

    // 10⁵ hit rows with records: the restore, and the file's size.
    {
        const std::filesystem::path file = fresh_file(folder, "restore.sqlite3");
        {
            ResultList list;
            bench::fill_with_demo_isbns(list, kRestoreRows);
            const std::vector<RowId> ids = list.row_ids();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const Bytes record = service::demo_record(1, i);
                list.set_cells_by_id(ids[i], {{column::kResult, kHit}, {column::kMarc, record}});
            }
            WorkListStore store(options_for(file));
            store.attach(list);
            store.flush();
        } // closing the file folds the journal into it
        double best_ms = 1e9;
        std::size_t rows = 0;
        for (int round = 0; round < 3; ++round) {
            const double seconds = bench::seconds_of([&] {
                WorkListStore store(options_for(file));
                ResultList list;
                rows = store.restore(list).rows;
            });
            best_ms = std::min(best_ms, seconds * 1000.0);
        }
        std::uintmax_t bytes = std::filesystem::file_size(file);
        const std::filesystem::path journal = file.string() + "-wal";
        if (std::filesystem::exists(journal))
            bytes += std::filesystem::file_size(journal);
        std::printf("restore of %zu rows: %.0f ms; file %ju bytes\n", rows, best_ms, bytes);
        bench::print_figure("store_restore_100k_ms", best_ms, "<=", 1000);
        bench::print_figure("store_bytes_per_row", static_cast<double>(bytes) / static_cast<double>(kRestoreRows),
                            ">=", 0);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
