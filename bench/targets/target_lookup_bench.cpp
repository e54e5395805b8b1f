// The project's lookups in a target against a bare ZOOM program: 1,000 ISBNs looked up in a
// local zebrasrv (1,000 records made here, one per ISBN) on 4 connections with no pause, in the
// same run, by
//   - the query engine, as lorvane-cli runs it, against the bare program of zoom_baseline.h,
//     both in this process and connecting inside the timed run;
//   - when the lorvane-cli beside this program can ask a target: `lorvane-cli lookup FILE
//     --target ... --marc OUT` against zoom_lookups (the same bare program on its own, writing
//     the records it got), each timed as a child process from its start to its end.
// Both ask the very same queries (the ISBN-13 and its ISBN-10, as isbn_query.h makes them). The
// figure is the programs' ratio when lorvane-cli takes part, else the engine's. Each side runs
// several times, the sides interleaved, and its best time counts: the least disturbed one on a
// busy machine (zebrasrv takes most of the processor time, so whatever else runs shows in both).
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
constexpr int kRepetitions = 15;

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

// A program's run: its seconds from start to end and the records it wrote.
struct ProgramRun {
    double seconds = 0;
    std::size_t records = 0;
};

// lorvane-cli (when its --help names --target) and zoom_lookups, each run to its end in a
// private folder.
class Programs {
public:
    Programs(const std::vector<std::string> &isbns, const std::vector<std::string> &queries,
             const targets::Target &target)
        : target_(target)
    {
        const std::filesystem::path help = folder_ / "help.txt";
        test::run_to_end({LORVANE_CLI_PROGRAM, "--help"}, folder_.path(), help);
        cli_available_ = test::read_file_bytes(help).find("--target") != std::string::npos;
        write_lines(folder_ / "isbns.txt", isbns);
        write_lines(folder_ / "queries.txt", queries);
    }
    bool cli_available() const { return cli_available_; }

    std::optional<ProgramRun> cli()
    {
        return run({LORVANE_CLI_PROGRAM, "lookup", (folder_ / "isbns.txt").string(), "--target",
                    targets::target_address(target_), "--connections", std::to_string(kConnections), "--marc",
                    (folder_ / "out.mrc").string()});
    }
    std::optional<ProgramRun> zoom()
    {
        return run({LORVANE_ZOOM_LOOKUPS_PROGRAM, (folder_ / "queries.txt").string(), std::to_string(target_.port),
                    target_.database, std::to_string(kConnections), (folder_ / "out.mrc").string()});
    }

private:
    static void write_lines(const std::filesystem::path &path, const std::vector<std::string> &lines)
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string &line : lines)
            out << line << "\r\n";
    }

    // nullopt (and the program's output shown) when the program failed.
    std::optional<ProgramRun> run(const std::vector<std::string> &command)
    {
        const std::filesystem::path marc = folder_ / "out.mrc";
        const std::filesystem::path log = folder_ / "program.log";
        std::filesystem::remove(marc);
        std::filesystem::remove(log);
        int status = 0;
        ProgramRun run;
        run.seconds = bench::seconds_of([&] { status = test::run_to_end(command, folder_.path(), log); });
        if (status != 0) {
            std::printf("%s ended with status %d:\n%s\n", command.front().c_str(), status,
                        test::read_file_bytes(log).c_str());
            return std::nullopt;
        }
        const std::string bytes = test::read_file_bytes(marc);
        run.records = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1D'));
        return run;
    }

    test::TemporaryFolder folder_;
    targets::Target target_;
    bool cli_available_ = false;
};

// A side's times: the best, and the median for information.
struct Times {
    std::vector<double> seconds;
    void add(double taken) { seconds.push_back(taken); }
    double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    void print(const char *side, const std::string &counts) const
    {
        const double books = static_cast<double>(kBooks);
        std::printf("  %-22s %5.0f (%5.0f) lookups/s; %s\n", side, books / best(), books / median(), counts.c_str());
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
    Programs programs(isbns, queries, target);
    bool programs_run = programs.cli_available();

    // One pass of each first: the server's register and the programs into the caches.
    bench::engine_run(isbns, target);
    baseline_run(queries, zebra.port());

    Times engine_times;
    Times zoom_times;
    Times cli_times;
    Times zoom_program_times;
    bench::EngineRun engine;
    bench::ZoomRun zoom;
    ProgramRun cli;
    ProgramRun zoom_program;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        engine = bench::engine_run(isbns, target);
        engine_times.add(engine.seconds);
        zoom = baseline_run(queries, zebra.port());
        zoom_times.add(zoom.seconds);
        if (!programs_run)
            continue;
        const std::optional<ProgramRun> cli_run = programs.cli();
        const std::optional<ProgramRun> zoom_program_run = programs.zoom();
        programs_run = cli_run && zoom_program_run;
        if (programs_run) {
            cli = *cli_run;
            cli_times.add(cli.seconds);
            zoom_program = *zoom_program_run;
            zoom_program_times.add(zoom_program.seconds);
        }
    }

    std::printf("%zu ISBNs, %d connections, %d runs each, best (median):\n", kBooks, kConnections, kRepetitions);
    engine_times.print("engine", std::to_string(engine.hits) + " hits, " + std::to_string(engine.other) + " other");
    zoom_times.print("bare ZOOM", std::to_string(zoom.hits) + " hits, " + std::to_string(zoom.misses) + " misses, " +
                                      std::to_string(zoom.failed) + " failed");
    const double engine_ratio = zoom_times.best() / engine_times.best();
    if (programs_run && !cli_times.seconds.empty()) {
        cli_times.print("lorvane-cli --target", std::to_string(cli.records) + " records written");
        zoom_program_times.print("zoom_lookups", std::to_string(zoom_program.records) + " records written");
        std::printf("  the engine alone: %.3f of bare ZOOM in this process\n", engine_ratio);
        bench::print_figure("target_lookup_vs_zoom", zoom_program_times.best() / cli_times.best(), ">=", 0.8);
    } else {
        std::printf("  lorvane-cli does not run a target here: the figure is the engine's, what it runs inside\n");
        bench::print_figure("target_lookup_vs_zoom", engine_ratio, ">=", 0.8);
    }
    return 0;
}
