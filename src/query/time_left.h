#pragma once
// The time-left line of a batch run ("1234/5000 行 · 37 行/秒 · 剩余约 1 分 42 秒", GBK) and the
// rate it is computed from: rows done per second over the last seconds of the run, so that a
// slow start or a pause long ago does not skew the estimate for ever.
#include <chrono>
#include <cstddef>
#include <deque>

#include "text/text.h"

namespace lorvane {

// done/total 行 · rate 行/秒 · 剩余约 <time>. The rate has one decimal below 10 a second and none
// above; the time left is (total - done) / rate rounded up to a second, written "S 秒",
// "M 分 S 秒" or "H 小时 M 分". With no rate yet (0), or a time left above 99 hours, the last
// part is 剩余时间未知, and once done reaches total it is 已完成.
Text time_left_text(std::size_t done, std::size_t total, double rate);

class RateWindow final {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateWindow(Clock::duration window = std::chrono::seconds(20)) : window_(window) {}

    // Rows done so far (a count that only grows within a run), as of `now`.
    void note(std::size_t done, Clock::time_point now);
    // Rows a second between the oldest note within the window and the newest; 0 until two
    // notes lie at least a second apart.
    double rate() const;
    void reset() { samples_.clear(); }

private:
    struct Sample {
        Clock::time_point at;
        std::size_t done;
    };
    Clock::duration window_;
    std::deque<Sample> samples_;
};

} // namespace lorvane
