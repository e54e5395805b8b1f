// The project's lookups in a target against a bare ZOOM program: 1,000 ISBNs looked up in a
// local zebrasrv (1,000 records made here, one per ISBN) on 4 connections with no pause, through
// the query engine as lorvane-cli runs it, and by the bare program of zoom_baseline.h, in the
// same run. Both sides connect inside the timed run and ask the very same queries (the ISBN-13
// and its ISBN-10, as isbn_query.h makes them). When the lorvane-cli beside this program can ask
// a target, the same run through it (a child process: start, import, lookups, export) is timed
// too, and the figure is its rate. Each side is timed several times, the sides interleaved, and
// its best time counts: the least disturbed one on a busy machine (the server takes most of the
// processor time, so whatever else runs shows in both sides' times).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_targets.h"
#include "query/thread_priority.h"
#include "support/figure.h"
#include "support/server_process.h"
#include "support/target_servers.h"
#include "support/test_paths.h"
#include "targets/isbn_query.h"
#include "targets/target_address.h"
#include "targets/target_client.h"
#include "zoom_baseline.h"

namespace {

using namespace lorvane;

constexpr std::size_t kBooks = 1000;
constexpr int kConnections = 4;
constexpr int kRepetitions = 9;

// The baseline on a thread at the lookup threads' priority, so that both sides compete alike
// with the server and whatever else runs.
bench::ZoomRun baseline_run(const std::vector<std::string> &queries, int port)
{
    bench::ZoomRun run;
    std::thread thread([&] {
        lower_this_thread_priority(kLookupPrioritySteps);
        run = bench::bare_zoom_run(queries, port, test::ZebraServer::marc21_database, kConnections);
    });
    thread.join();
    return run;
}

// lorvane-cli, when its --help names --target.
class CliRun {
public:
    CliRun(const std::vector<std::string> &isbns, const targets::Target &target)
        : address_(targets::target_address(target))
    {
        const std::filesystem::path help = folder_ / "help.txt";
        test::run_to_end({LORVANE_CLI_PROGRAM, "--help"}, folder_.path(), help);
        available_ = test::read_file_bytes(help).find("--target") != std::string::npos;
        std::ofstream out(folder_ / "isbns.txt", std::ios::binary);
        for (const std::string &isbn : isbns)
            out << isbn << "\r\n";
    }
    bool available() const { return available_; }

    // The seconds of one run, and the records it wrote; nullopt (and the program's output
    // shown) when it failed.
    std::optional<double> seconds(std::size_t &records)
    {
        const std::filesystem::path marc = folder_ / "out.mrc";
        const std::filesystem::path log = folder_ / "cli.log";
        std::filesystem::remove(marc);
        std::filesystem::remove(log);
        int status = 0;
        const double taken = bench::seconds_of([&] {
            status =
                test::run_to_end({LORVANE_CLI_PROGRAM, "lookup", (folder_ / "isbns.txt").string(), "--target", address_,
                                  "--connections", std::to_string(kConnections), "--marc", marc.string()},
                                 folder_.path(), log);
        });
        if (status != 0) {
            std::printf("lorvane-cli ended with status %d:\n%s\n", status, test::read_file_bytes(log).c_str());
            return std::nullopt;
        }
        const std::string bytes = test::read_file_bytes(marc);
        records = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1D'));
        return taken;
    }

private:
    test::TemporaryFolder folder_;
    std::string address_;
    bool available_ = false;
};

// The best and the median of a side's times.
struct Times {
    std::vector<double> seconds;
    double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

} // namespace

int main()
{
    targets::initialise_targets();
    const std::vector<std::string> isbns = bench::book_isbns(kBooks);
    test::ZebraServer zebra({.marc21_records = bench::book_records(isbns)});
    const targets::Target target =
        bench::loopback_target(zebra.port(), test::ZebraServer::marc21_database, kConnections);
    std::vector<std::string> queries;
    for (const std::string &isbn : isbns)
        queries.push_back(targets::pqf_query(targets::isbn_forms(isbn), targets::isbn_index_of(target)));
    CliRun cli(isbns, target);
    bool cli_runs = cli.available();

    // One pass of each first: the server's register and both programs' code into the caches.
    bench::engine_run(isbns, target);
    baseline_run(queries, zebra.port());

    Times engine_times;
    Times zoom_times;
    Times cli_times;
    bench::EngineRun engine;
    bench::ZoomRun zoom;
    std::size_t cli_records = 0;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        engine = bench::engine_run(isbns, target);
        engine_times.seconds.push_back(engine.seconds);
        zoom = baseline_run(queries, zebra.port());
        zoom_times.seconds.push_back(zoom.seconds);
        if (cli_runs) {
            const std::optional<double> taken = cli.seconds(cli_records);
            cli_runs = taken.has_value();
            if (taken)
                cli_times.seconds.push_back(*taken);
        }
    }

    const double books = static_cast<double>(kBooks);
    std::printf("%zu ISBNs, %d connections, %d runs each, best (median) rates:\n", kBooks, kConnections, kRepetitions);
    std::printf("  engine   %5.0f (%5.0f) lookups/s; %zu hits, %zu other\n", books / engine_times.best(),
                books / engine_times.median(), engine.hits, engine.other);
    std::printf("  bare ZOOM %5.0f (%5.0f) lookups/s; %zu hits, %zu misses, %zu failed, %zu record bytes\n",
                books / zoom_times.best(), books / zoom_times.median(), zoom.hits, zoom.misses, zoom.failed,
                zoom.record_bytes);
    double figure = zoom_times.best() / engine_times.best();
    if (cli_runs) {
        std::printf("  lorvane-cli --target %5.0f (%5.0f) lookups/s; %zu records written; the engine alone %.3f\n",
                    books / cli_times.best(), books / cli_times.median(), cli_records, figure);
        figure = zoom_times.best() / cli_times.best();
    } else {
        std::printf("  lorvane-cli does not run a target here: the figure is the engine's, what it runs inside\n");
    }
    bench::print_figure("target_lookup_vs_zoom", figure, ">=", 0.8);
    return 0;
}
