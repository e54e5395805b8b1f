// The engine's own cost: 100,000 lookups at the limit 20 with no hold and a service that answers
// at once, against 100,000 bare libcurl GETs of the same URLs on 20 threads in the same run. Both
// sides open a connection per request, as every lookup exchange stands alone. The engine's peak
// resident memory during its run is reported too (the service runs in this process).
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_service.h"
#include "query/lookup_request.h"
#include "query/query_engine.h"
#include "query/thread_priority.h"
#include "service/demo_data.h"
#include "support/figure.h"

namespace {

constexpr std::size_t kRows = 100'000;
constexpr int kThreads = 20;

std::size_t discard(char *, std::size_t size, std::size_t count, void *user)
{
    static_cast<std::string *>(user)->append(size * count, ' ');
    return size * count;
}

double bare_curl_per_second(const std::vector<std::string> &urls)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    const double seconds = lorvane::bench::seconds_of([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                // The same priority as the engine's lookup threads, so both sides compete alike.
                lorvane::lower_this_thread_priority(lorvane::kLookupPrioritySteps);
                std::string body;
                for (std::size_t i = next++; i < urls.size(); i = next++) {
                    CURL *handle = curl_easy_init();
                    body.clear();
                    curl_easy_setopt(handle, CURLOPT_URL, urls[i].c_str());
                    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
                    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
                    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
                    if (curl_easy_perform(handle) != CURLE_OK)
                        ++failures;
                    curl_easy_cleanup(handle);
                }
            });
        for (std::thread &thread : threads)
            thread.join();
    });
    if (failures > 0)
        std::printf("bare curl: %zu requests failed\n", failures.load());
    return static_cast<double>(urls.size()) / seconds;
}

} // namespace

int main()
{
    using namespace lorvane;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const auto service = bench::start_demo_service(0);

    double engine_rate = 0;
    long long peak_bytes = 0;
    std::size_t answered = 0;
    {
        ResultList list;
        bench::fill_with_demo_isbns(list, kRows);
        QuerySettings settings;
        settings.service_url = service->base_url();
        settings.thread_count_text = std::to_string(kThreads);
        settings.hold = Milliseconds(0);
        settings.end_wait = Milliseconds(0);
        QueryEngine engine(list, settings);

        std::atomic<bool> sampling{true};
        std::thread sampler([&] {
            while (sampling) {
                peak_bytes = std::max(peak_bytes, bench::resident_bytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const double seconds = bench::seconds_of([&] {
            engine.start_query_all();
            engine.wait_idle();
        });
        sampling = false;
        sampler.join();
        engine_rate = static_cast<double>(kRows) / seconds;
        for (std::size_t i = 0; i < list.size(); ++i)
            answered += list.cell(i, column::kResult).empty() ? 0 : 1;
    }

    std::vector<std::string> urls;
    urls.reserve(kRows);
    for (const std::string &isbn : service::demo_isbns(kRows))
        urls.push_back(lookup_url(service->base_url(), DatabaseKind::Acquisitions, isbn));
    const double curl_rate = bare_curl_per_second(urls);

    std::printf("engine %.0f lookups/s (%zu of %zu rows answered); bare libcurl %.0f GETs/s\n", engine_rate, answered,
                kRows, curl_rate);
    bench::print_figure("engine_vs_bare_curl", engine_rate / curl_rate, ">=", 0.7);
    bench::print_figure("engine_peak_rss_mb", static_cast<double>(peak_bytes) / (1024.0 * 1024.0), ">=", 0);
    curl_global_cleanup();
    return 0;
}
