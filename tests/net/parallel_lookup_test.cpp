// Many threads call ApiHttpRequest at once, as the lookups of a batch do: every call must get
// its own answer whole.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/api_http_request.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

const Text kHit = "\xC3\xFC\xD6\xD0";          // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中

TEST(ParallelLookups, TwentyThreadsEachGetTheirOwnAnswers)
{
    test::RunningService service;
    constexpr int kThreads = 20;
    constexpr int kLookupsPerThread = 8;
    const std::vector<std::string> isbns = service::demo_isbns(kThreads * kLookupsPerThread);
    std::vector<Text> verdicts(isbns.size());
    std::vector<Text> statuses(isbns.size());
    std::vector<Text> records(isbns.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kLookupsPerThread; ++k) {
                const std::size_t i = static_cast<std::size_t>(t * kLookupsPerThread + k);
                ApiHttpArguments a;
                const Text page = ApiHttpRequest(service.base_url() + "/marc_t.asp?t=20241001&lx=1&id=" + isbns[i], a);
                verdicts[i] = text_between(page, "<a>", "</a>");
                records[i] = text_between(page, "<marc>", "</marc>");
                statuses[i] = a.status_text;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        EXPECT_EQ(statuses[i], "200 OK") << isbns[i];
        const bool held = service::demo_holds(1, i);
        EXPECT_EQ(verdicts[i], held ? kHit : kMiss) << isbns[i];
        EXPECT_EQ(records[i], held ? Text(service::demo_record(1, i)) : Text()) << isbns[i];
    }
}

} // namespace
} // namespace lorvane
