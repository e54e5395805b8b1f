// The kept work list's costs: the lookups with the store on against off (10,000 lookups at the
// limit 20, no hold, a service that answers at once), the time until a 10⁶-line import is
// wholly in the file against SQLite alone writing the same rows (one prepared insert, one
// transaction, WAL), the restore of 10⁵ hit rows with records, and the file's bytes per such row.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bench_service.h"
#include "query/query_engine.h"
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

// SQLite alone: the rows, key and 18 cells, through one prepared insert in one transaction, in
// WAL mode with the store's synchronous setting.
double bare_sqlite_seconds(const std::filesystem::path &file, const std::vector<ResultRow> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE t(key INTEGER PRIMARY KEY, c0 BLOB, c1 BLOB, c2 BLOB, c3 BLOB, c4 BLOB, c5 BLOB,"
                 " c6 BLOB, c7 BLOB, c8 BLOB, c9 BLOB, c10 BLOB, c11 BLOB, c12 BLOB, c13 BLOB, c14 BLOB, c15 BLOB,"
                 " c16 BLOB, c17 BLOB)",
                 nullptr, nullptr, nullptr);
    const double seconds = bench::seconds_of([&] {
        sqlite3_stmt *insert = nullptr;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                           " ?16, ?17, ?18, ?19)",
                           -1, &insert, nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
            for (int c = 0; c < kColumnCount; ++c) {
                const Text &cell = rows[i].cells[static_cast<std::size_t>(c)];
                if (cell.empty())
                    sqlite3_bind_null(insert, 2 + c);
                else
                    sqlite3_bind_blob64(insert, 2 + c, cell.data(), cell.size(), SQLITE_STATIC);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return seconds;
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

    // A 10⁶-line import: from the end of the import until it is all in the file, against SQLite
    // alone putting the same rows into a fresh file, the best of two rounds each.
    {
        Text lines;
        for (const std::string &isbn : service::demo_isbns(kImportLines))
            lines += isbn + "\r\n";
        double store_seconds = 1e9;
        double bare_seconds = 1e9;
        for (int round = 0; round < 2; ++round) {
            ResultList list;
            WorkListStore store(options_for(fresh_file(folder, "import.sqlite3")));
            store.attach(list);
            list.set_observer(&store.observer());
            store.flush();
            list.append_imported_lines(lines);
            store_seconds = std::min(store_seconds, bench::seconds_of([&] { store.flush(); }));
            list.set_observer(nullptr);

            std::vector<ResultRow> rows;
            rows.reserve(list.size());
            for (std::size_t i = 0; i < list.size(); ++i)
                rows.push_back(*list.row(i));
            bare_seconds = std::min(bare_seconds, bare_sqlite_seconds(fresh_file(folder, "bare.sqlite3"), rows));
        }
        std::printf("%zu imported rows into the file: the store %.3f s, SQLite alone %.3f s\n", kImportLines,
                    store_seconds, bare_seconds);
        bench::print_figure("store_import_vs_bare_sqlite", store_seconds / bare_seconds, "<=", 1.5);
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
