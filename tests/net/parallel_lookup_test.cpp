// Many threads call ApiHttpRequest at once, as the lookups of a batch do: every call must get
// its own answer, whole. Runs under ThreadSanitizer too; the listener is a bare socket so that
// only the request routine's own code is watched.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/api_http_request.h"
#include "raw_listener.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

using test::RawListener;

// Answers with the path of the request line between <a> and </a>.
void echo_path(RawListener &, RawListener::Socket socket, const std::string &request)
{
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const std::string body = "<a>" + path + "</a>";
    RawListener::send_all(socket, "HTTP/1.1 200 OK\r\nSet-Cookie: p=" + path.substr(1) +
                                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

TEST(ParallelLookups, TwentyThreadsEachGetTheirOwnAnswers)
{
    RawListener listener(echo_path);
    constexpr int kThreads = 20;
    constexpr int kCallsPerThread = 5;
    std::vector<ApiHttpArguments> results(kThreads * kCallsPerThread);
    std::vector<Text> pages(results.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kCallsPerThread; ++k) {
                const std::size_t i = static_cast<std::size_t>(t * kCallsPerThread + k);
                pages[i] = ApiHttpRequest(listener.url("/" + std::to_string(i)), results[i]);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].status_text, "200 OK") << i;
        EXPECT_EQ(text_between(pages[i], "<a>", "</a>"), "/" + std::to_string(i));
        EXPECT_EQ(results[i].received_cookies, "p=" + std::to_string(i));
    }
}

} // namespace
} // namespace lorvane
