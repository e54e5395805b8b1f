// ApiHttpRequest against bare libcurl: 2,000 lookups from 20 threads against the catalogue
// service in this process, each way, and the rate of the routine as a share of the bare rate.
// The bare run makes a new easy handle per request, as the routine does, so the figure shows
// what the routine adds: header text, the watchdog, charset sniffing and the copies.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/api_http_request.h"
#include "service/catalogue_service.h"
#include "service/demo_data.h"
#include "support/figure.h"

namespace {

constexpr int kThreads = 20;
constexpr int kRequests = 2000;

std::size_t append_body(char *data, std::size_t size, std::size_t count, void *user)
{
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}

bool bare_get(const std::string &url)
{
    CURL *handle = curl_easy_init();
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(handle) == CURLE_OK && !body.empty();
    curl_easy_cleanup(handle);
    return ok;
}

bool routine_get(const std::string &url)
{
    lorvane::ApiHttpArguments arguments;
    const lorvane::Text page = lorvane::ApiHttpRequest(url, arguments);
    return arguments.status_text == "200 OK" && !page.empty();
}

// Runs kRequests calls of `get` over the URLs from kThreads threads; counts failures.
template <typename Get>
int run(const std::vector<std::string> &urls, Get get)
{
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < kRequests; i = next++) {
                if (!get(urls[static_cast<std::size_t>(i) % urls.size()]))
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return failures.load();
}

} // namespace

int main()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    lorvane::service::CatalogueService service{lorvane::service::ServiceOptions{}};
    if (!service.start()) {
        std::fprintf(stderr, "the catalogue service did not start: %s\n", service.error().c_str());
        return 1;
    }
    std::vector<std::string> urls;
    for (const std::string &isbn : lorvane::service::demo_isbns(500))
        urls.push_back(service.base_url() + "/marc_t.asp?t=20241001&lx=1&id=" + isbn);

    int failures = run(urls, bare_get) + run(urls, routine_get); // warm-up
    // The machine is shared, so its load drifts: each round times both ways back to back (in
    // alternating order) and gives one ratio; the median of the rounds is the figure.
    constexpr int kRounds = 9;
    std::vector<double> ratios;
    double bare_best = 1e9;
    double routine_best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double bare = 0;
        double routine = 0;
        auto time_bare = [&] { bare = lorvane::bench::seconds_of([&] { failures += run(urls, bare_get); }); };
        auto time_routine = [&] { routine = lorvane::bench::seconds_of([&] { failures += run(urls, routine_get); }); };
        if (round % 2 == 0) {
            time_bare();
            time_routine();
        } else {
            time_routine();
            time_bare();
        }
        ratios.push_back(bare / routine);
        bare_best = std::min(bare_best, bare);
        routine_best = std::min(routine_best, routine);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("best rates: bare libcurl %.0f requests/s, ApiHttpRequest %.0f requests/s; failures: %d\n",
                kRequests / bare_best, kRequests / routine_best, failures);
    service.stop();
    lorvane::bench::print_figure("api_request_vs_bare_curl", ratios[ratios.size() / 2], ">=", 0.8);
    return failures == 0 ? 0 : 1;
}
