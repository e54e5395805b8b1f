/*
 * Builds the time-left line of a batch from three parts joined by dots: the counts, the rate, and
 * then either the done mark, the unknown mark or a rounded-up duration. RateWindow keeps timed
 * notes of the done count and drops those that fall out of its window, always keeping one note
 * older than the window. rate() divides the growth of the count by the time between the oldest and
 * the newest note it kept.
 */
#include "query/time_left.h"
#include "text/gbk_literal.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lorvane {
namespace {

constexpr std::string_view kDot = " · "_gbk;
constexpr std::string_view kRows = " 行"_gbk;
constexpr std::string_view kPerSecond = " 行/秒"_gbk;
constexpr std::string_view kAbout = "剩余约 "_gbk;
constexpr std::string_view kHours = " 小时"_gbk;
constexpr std::string_view kMinutes = " 分"_gbk;
constexpr std::string_view kSeconds = " 秒"_gbk;
constexpr std::string_view kDone = "已完成"_gbk;
constexpr std::string_view kUnknown = "剩余时间未知"_gbk;

// rate() answers 0 until the kept notes span at least this long, so two notes a moment apart
// cannot give a huge rate.
constexpr auto kShortestSpan = std::chrono::seconds(1);
// Beyond this the rate is too low to mean anything ("277777 小时" helps nobody): the time is unknown.
constexpr double kLongestEstimate = 99 * 3600;

Text rate_text(double rate)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, rate < 10 ? "%.1f" : "%.0f", rate);
    return digits;
}

Text duration_text(double seconds)
{
    // The seconds are rounded up before they are split, so 101.2 s becomes 102 s and is written 1
    // 分 42 秒. 3700 s gives 1 小时 1 分, and the seconds are dropped.
    const auto total = static_cast<long long>(std::ceil(seconds));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    Text text(kAbout);
    if (hours > 0)
        return text + std::to_string(hours) + Text(kHours) + " " + std::to_string(minutes) + Text(kMinutes);
    if (minutes > 0)
        return text + std::to_string(minutes) + Text(kMinutes) + " " + std::to_string(rest) + Text(kSeconds);
    return text + std::to_string(rest) + Text(kSeconds);
}

} // namespace

Text time_left_text(std::size_t done, std::size_t total, double rate)
{
    // A rate that is NaN, infinite, zero or negative becomes 0, and so ends in the unknown text.
    if (!(rate > 0) || !std::isfinite(rate))
        rate = 0;
    Text text = std::to_string(done) + "/" + std::to_string(total) + Text(kRows) + Text(kDot) + rate_text(rate) +
                Text(kPerSecond) + Text(kDot);
    if (done >= total)
        return text + Text(kDone);
    const double seconds = rate > 0 ? std::ceil(static_cast<double>(total - done) / rate) : 0;
    if (rate == 0 || seconds > kLongestEstimate)
        return text + Text(kUnknown);
    return text + duration_text(seconds);
}

void RateWindow::note(std::size_t done, Clock::time_point now)
{
    samples_.push_back({now, done});
    // Keep one note older than the window, so the span covers the whole window.
    while (samples_.size() > 2 && now - samples_[1].at >= window_)
        samples_.pop_front();
}

double RateWindow::rate() const
{
    if (samples_.size() < 2)
        return 0;
    const Sample &first = samples_.front();
    const Sample &last = samples_.back();
    // Without the second test, a count that went down between notes would wrap in the unsigned
    // subtraction below. Example: notes at 0 s (100 rows) and 20 s (840 rows) give 740 / 20 = 37
    // rows a second.
    if (last.at - first.at < kShortestSpan || last.done < first.done)
        return 0;
    const double seconds = std::chrono::duration<double>(last.at - first.at).count();
    return static_cast<double>(last.done - first.done) / seconds;
}

} // namespace lorvane
