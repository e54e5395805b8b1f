// Fills a kept list and writes results into it, as lookups do, until it is killed. Prints the
// number of each write once the list holds it, so the test knows what was written when.
//
// With "import" after the file: keeps a small list, prints "ready" once it is in the file, then
// replaces it by a large import as the window's "导入ISBN" does, prints "imported", and waits for
// the kill.
//
// With "busy ROUND POINT" after the file: keeps the small list, prints "ready" once it is in the
// file, then writes results as fast as it can (the list changes all the time, faster than the
// writer's rounds) and kills itself while the writer puts its ROUND-th round since then into the
// file, at POINT: "first" (its first page), "commit" (the page that would commit it) or "after"
// (once it is committed). After each round committed before that it prints "commit N step S": S
// writes were in the list when round N was in the file.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

#include "shim_vfs.h"
#include "store/work_list_store.h"
#include "store_crash_rows.h"

namespace {

using namespace lorvane;

enum class KillPoint { First, Commit, After };

// Where the writer is, from what it writes to the journal: each frame is a 24-byte header (the
// bytes 4 to 7 not zero on the frame that commits) and then its page.
struct RoundWatch {
    std::size_t kill_round = 0;
    KillPoint point = KillPoint::First;
    std::atomic<bool> armed{false};
    std::atomic<std::size_t> steps{0};
    std::size_t round = 1;
    bool round_started = false;
    bool committing = false;
};

// SQLite calls the VFS without a context of ours: the child's one watch.
RoundWatch *g_watch = nullptr;

[[noreturn]] void kill_self()
{
    std::fflush(stdout);
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), test::kKilledExitCode);
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}

struct WatchPolicy {
    static constexpr const char *kName = "lorvane-round-watch";
    static int read(sqlite3_file *real, int, void *buffer, int amount, sqlite3_int64 offset)
    {
        return real->pMethods->xRead(real, buffer, amount, offset);
    }
    static int write(sqlite3_file *real, int flags, const void *buffer, int amount, sqlite3_int64 offset)
    {
        RoundWatch &watch = *g_watch;
        const bool watched = (flags & SQLITE_OPEN_WAL) != 0 && watch.armed.load();
        if (watched && amount == 24 && offset >= 32) {
            const auto *header = static_cast<const unsigned char *>(buffer);
            const bool commits = (header[4] | header[5] | header[6] | header[7]) != 0;
            const bool first = !watch.round_started;
            watch.round_started = true;
            if (watch.round == watch.kill_round &&
                ((first && watch.point == KillPoint::First) || (commits && watch.point == KillPoint::Commit)))
                kill_self();
            watch.committing = commits;
            return real->pMethods->xWrite(real, buffer, amount, offset);
        }
        const int code = real->pMethods->xWrite(real, buffer, amount, offset);
        if (watched && watch.committing) {
            std::printf("commit %zu step %zu\n", watch.round, watch.steps.load());
            if (watch.round == watch.kill_round && watch.point == KillPoint::After)
                kill_self();
            std::fflush(stdout);
            ++watch.round;
            watch.round_started = false;
            watch.committing = false;
        }
        return code;
    }
};

std::optional<KillPoint> kill_point(const std::string &name)
{
    if (name == "first")
        return KillPoint::First;
    if (name == "commit")
        return KillPoint::Commit;
    if (name == "after")
        return KillPoint::After;
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc >= 3 ? argv[2] : "";
    const bool import = argc == 3 && mode == "import";
    const bool busy = argc == 5 && mode == "busy";
    if (argc != 2 && !import && !busy)
        return 2;
    RoundWatch watch;
    g_watch = &watch;
    StoreOptions options;
    options.file = argv[1];
    if (busy) {
        const std::optional<KillPoint> point = kill_point(argv[4]);
        watch.kill_round = std::stoul(argv[3]);
        if (!point || watch.kill_round == 0)
            return 2;
        watch.point = *point;
        test::ShimVfs<WatchPolicy>::register_once();
        options.vfs = WatchPolicy::kName;
        // Short rounds, so that the test sees several of them quickly.
        options.max_delay = std::chrono::milliseconds(20);
        options.idle_gap = std::chrono::milliseconds(5);
    }
    WorkListStore store(options);
    if (!store.keeping())
        return 3;
    ResultList list;
    store.attach(list);
    list.set_observer(&store.observer());
    list.append_imported_lines(test::crash_rows_import());
    if (import || busy) {
        if (!store.flush())
            return 4;
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (import) {
        Text lines = test::import_lines();
        list.clear();
        list.append_imported_lines(std::move(lines));
        store.start_new_list();
        std::printf("imported\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::vector<RowId> ids = list.row_ids();
    watch.armed = true;
    for (std::size_t write = 0;; ++write) {
        const std::size_t row = write % ids.size();
        const Text record = test::crash_record(row, write / ids.size());
        list.set_cells_by_id(ids[row], {{3, "\xC3\xFC\xD6\xD0"}, {5, record}});
        if (busy) {
            watch.steps.store(write + 1);
            continue;
        }
        std::printf("%zu\n", write);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
