// What parallel connections gain against a slow target: yaz-ztest answering every search after
// 0.2 s, 64 ISBNs looked up through the query engine (thread limit 20) in a target of 8
// connections and in the same target with 1. No engine can do better than 8 times as fast; the
// figure is the speedup reached. Each is timed twice, interleaved, and its best time counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "bench_targets.h"
#include "support/figure.h"
#include "support/target_servers.h"
#include "targets/target_client.h"

int main()
{
    using namespace lorvane;
    constexpr std::size_t kBooks = 64;
    constexpr int kRepetitions = 2;
    constexpr std::chrono::milliseconds kDelay{200};

    targets::initialise_targets();
    const std::vector<std::string> isbns = bench::book_isbns(kBooks);
    test::ZtestServer ztest;
    const std::string database = test::ZtestServer::delaying_database(kDelay);

    double parallel = std::numeric_limits<double>::max();
    double single = std::numeric_limits<double>::max();
    bench::EngineRun run_parallel;
    bench::EngineRun run_single;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        run_parallel = bench::engine_run(isbns, bench::loopback_target(ztest.port(), database, 8));
        parallel = std::min(parallel, run_parallel.seconds);
        run_single = bench::engine_run(isbns, bench::loopback_target(ztest.port(), database, 1));
        single = std::min(single, run_single.seconds);
    }
    const double delay = std::chrono::duration<double>(kDelay).count();
    std::printf("%zu ISBNs, %.1f s a search: 8 connections %.2f s (%zu hits, %zu other; at best %.2f s), "
                "1 connection %.2f s (%zu hits, %zu other; at best %.2f s)\n",
                kBooks, delay, parallel, run_parallel.hits, run_parallel.other, delay * kBooks / 8, single,
                run_single.hits, run_single.other, delay * kBooks);
    bench::print_figure("target_parallel_speedup", single / parallel, ">=", 6);
    return 0;
}
