// The time-left line of a batch run at a few rates, and the rate over a sliding window.
#include <gtest/gtest.h>

#include "query/time_left.h"
#include "text/encoding.h"

namespace lorvane {
namespace {

TEST(TimeLeft, TextAtAFewRates)
{
    struct Case {
        std::size_t done, total;
        double rate;
        std::string text; // UTF-8
    };
    const Case cases[] = {
        {1234, 5000, 37, "1234/5000 行 · 37 行/秒 · 剩余约 1 分 42 秒"},  // 3766 / 37 = 101.8 s
        {0, 5000, 0, "0/5000 行 · 0.0 行/秒 · 剩余时间未知"},             // no rate yet
        {10, 20, -3, "10/20 行 · 0.0 行/秒 · 剩余时间未知"},              // nonsense counts as none
        {5000, 5000, 37, "5000/5000 行 · 37 行/秒 · 已完成"},             // done = total
        {5000, 5000, 0, "5000/5000 行 · 0.0 行/秒 · 已完成"},             //
        {0, 0, 0, "0/0 行 · 0.0 行/秒 · 已完成"},                         // an empty batch
        {1, 1'000'000, 2.5, "1/1000000 行 · 2.5 行/秒 · 剩余时间未知"},   // 111 h: beyond 99 h
        {0, 356'400, 1, "0/356400 行 · 1.0 行/秒 · 剩余约 99 小时 0 分"}, // exactly 99 h
        {0, 356'401, 1, "0/356401 行 · 1.0 行/秒 · 剩余时间未知"},        // one second more
        {0, 1'000, 1e-9, "0/1000 行 · 0.0 行/秒 · 剩余时间未知"},         // a near-zero rate
        {0, 1'000, 0.001, "0/1000 行 · 0.0 行/秒 · 剩余时间未知"},        // 277,777 h
        {0, 7200, 1, "0/7200 行 · 1.0 行/秒 · 剩余约 2 小时 0 分"},       //
        {95, 100, 9.96, "95/100 行 · 10.0 行/秒 · 剩余约 1 秒"},          // 0.502 s rounds up
        {40, 100, 1, "40/100 行 · 1.0 行/秒 · 剩余约 1 分 0 秒"},         //
        {41, 100, 1, "41/100 行 · 1.0 行/秒 · 剩余约 59 秒"},             //
    };
    for (const Case &c : cases)
        EXPECT_EQ(gbk_to_utf8(time_left_text(c.done, c.total, c.rate)), c.text);
}

TEST(TimeLeft, RateOverTheLastSecondsOnly)
{
    using namespace std::chrono_literals;
    RateWindow window(10s);
    const RateWindow::Clock::time_point start{};
    EXPECT_EQ(window.rate(), 0);
    window.note(0, start);
    window.note(5, start + 500ms);
    EXPECT_EQ(window.rate(), 0) << "less than a second apart";
    window.note(10, start + 1s);
    EXPECT_DOUBLE_EQ(window.rate(), 10);
    // A slow start (10 a second for 10 s), then 40 a second: after 10 s more the old rate is gone.
    for (int s = 2; s <= 10; ++s)
        window.note(static_cast<std::size_t>(10 * s), start + std::chrono::seconds(s));
    EXPECT_DOUBLE_EQ(window.rate(), 10);
    for (int s = 11; s <= 20; ++s)
        window.note(static_cast<std::size_t>(100 + 40 * (s - 10)), start + std::chrono::seconds(s));
    EXPECT_DOUBLE_EQ(window.rate(), 40);
    window.reset();
    EXPECT_EQ(window.rate(), 0);
}

} // namespace
} // namespace lorvane
