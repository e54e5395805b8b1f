// What filling the list's title, publication and price columns costs a run: 8,000 lookups at
// the limit 20, no hold, a service in this process that answers at once (6 in 10 hits with a
// record to read), with the columns filled and without, in turns in the same process (which side
// goes first alternates). The figure is the throughput with the columns over the throughput
// without, the best of 7 runs of each side: on a busy machine the best run is the one least
// disturbed.
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include "bench_service.h"
#include "query/query_engine.h"
#include "support/figure.h"
#include "worklist/result_classification.h"

namespace {

constexpr std::size_t kRows = 8'000;
constexpr int kThreads = 20;
constexpr int kRounds = 7;

// Processor time of the whole process (the service in it too), user and system.
double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Side {
    double best_rate = 0;
    double cpu = 0; // over all its runs
};

double lookups_per_second(const std::string &service_url, bool columns)
{
    using namespace lorvane;
    ResultList list;
    bench::fill_with_demo_isbns(list, kRows);
    QuerySettings settings;
    settings.service_url = service_url;
    settings.thread_count_text = std::to_string(kThreads);
    settings.hold = Milliseconds(0);
    settings.end_wait = Milliseconds(0);
    settings.bibliographic_columns = columns;
    QueryEngine engine(list, settings);
    const double seconds = bench::seconds_of([&] {
        engine.start_query_all();
        engine.wait_idle();
    });
    // A run whose rows did not get their columns measured nothing.
    std::size_t titled = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        titled += is_hit(list.cell(i, column::kResult)) && !list.cell(i, column::kTitle).empty();
    if (columns && titled == 0)
        std::printf("no hit row got a title\n");
    return static_cast<double>(kRows) / seconds;
}

} // namespace

int main()
{
    using namespace lorvane;
    const auto service = bench::start_demo_service(0);
    Side with;
    Side without;
    // In turns, so that a busy moment of the machine does not land on one side only.
    for (int round = 0; round < kRounds; ++round) {
        for (const bool columns : {round % 2 == 0, round % 2 != 0}) {
            Side &side = columns ? with : without;
            const double cpu_before = cpu_seconds();
            side.best_rate = std::max(side.best_rate, lookups_per_second(service->base_url(), columns));
            side.cpu += cpu_seconds() - cpu_before;
        }
    }
    // The processor time is the steadier measure on a busy machine; the figure is the throughput.
    const double lookups = static_cast<double>(kRows) * kRounds;
    std::printf("%zu lookups: with the record columns %.0f/s, without %.0f/s (best of %d each); processor time "
                "per lookup %.1f us with, %.1f us without\n",
                kRows, with.best_rate, without.best_rate, kRounds, with.cpu / lookups * 1e6,
                without.cpu / lookups * 1e6);
    bench::print_figure("lookup_with_columns_vs_without", with.best_rate / without.best_rate, ">=", 0.97);
    return 0;
}
