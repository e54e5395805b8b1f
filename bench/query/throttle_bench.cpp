// The lookups against their throttle: 400 rows, limit 20, a service that answers after 20 ms,
// and the 500 ms hold after each written row. No engine can beat 20 / (0.020 + 0.5) lookups a
// second; the figure is the share of that limit the engine reaches, from the first start to the
// last place given back. The same run with the original's refill (the starter looks at the
// running count every 500 ms) shows what refilling a freed place at once gains.
#include <cstdio>

#include "bench_service.h"
#include "query/query_engine.h"
#include "support/figure.h"

namespace {

constexpr std::size_t kRows = 400;
constexpr int kLimit = 20;
constexpr int kLatencyMs = 20;
constexpr double kHoldSeconds = 0.5;

double lookups_per_second(const std::string &service_url, lorvane::RefillMode refill)
{
    using namespace lorvane;
    ResultList list;
    bench::fill_with_demo_isbns(list, kRows);
    QuerySettings settings; // the desktop client's: 500 ms hold, 500 ms poll
    settings.service_url = service_url;
    settings.thread_count_text = std::to_string(kLimit);
    settings.refill = refill;
    settings.end_wait = Milliseconds(0);
    QueryEngine engine(list, settings);
    const double seconds = bench::seconds_of([&] {
        engine.start_query_all();
        engine.wait_idle();
    });
    return static_cast<double>(kRows) / seconds;
}

} // namespace

int main()
{
    using namespace lorvane;
    const auto service = bench::start_demo_service(kLatencyMs);
    const double limit = kLimit / (kLatencyMs / 1000.0 + kHoldSeconds);

    const double immediate = lookups_per_second(service->base_url(), RefillMode::Immediate);
    const double polling = lookups_per_second(service->base_url(), RefillMode::Polling);
    std::printf("throttle limit %.1f lookups/s; immediate refill %.1f/s; 500 ms polling refill %.1f/s\n", limit,
                immediate, polling);
    bench::print_figure("lookup_vs_throttle_limit", immediate / limit, ">=", 0.95);
    bench::print_figure("lookup_polling_vs_throttle_limit", polling / limit, ">=", 0);
    return 0;
}
