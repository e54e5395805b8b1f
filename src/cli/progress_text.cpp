/*
 * Builds the plain texts written to standard error: durations, the progress and live lines from a
 * pass's counts, and the final summary.
 */
#include "cli/progress_text.h"

#include <cmath>
#include <cstdio>

#include "query/time_left.h"
#include "text/encoding.h"

namespace lorvane::cli {
namespace {

std::string fixed1(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

double rate_of(std::size_t count, double seconds)
{
    // A zero or negative span gives a rate of 0 instead of dividing by zero.
    return seconds > 0 ? static_cast<double>(count) / seconds : 0;
}

} // namespace

std::string format_duration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return "--";
    // The seconds are rounded first: 3725.4 s gives "1:02:05" and 59.6 s gives "1:00".
    const long long total = std::llround(seconds);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

std::string progress_text(std::string_view label, const PassCounts &c, double rate)
{
    // Done is capped at total so the rows left never wrap below zero; with no rate the time is -1,
    // shown as "--". For 120 of 400 at 38.5/s, 280 / 38.5 = 7.27 s, shown as "0:07".
    const double left = rate > 0 ? static_cast<double>(c.total - std::min(c.done, c.total)) / rate : -1;
    std::string text(label);
    text += "  " + std::to_string(c.done) + "/" + std::to_string(c.total);
    text += "  hits " + std::to_string(c.hits);
    text += "  misses " + std::to_string(c.misses);
    text += "  failed " + std::to_string(c.failed);
    text += "  " + fixed1(rate) + "/s";
    text += "  ETA " + format_duration(left);
    return text;
}

std::string live_text(std::string_view label, const PassCounts &c, double rate)
{
    std::string text(label);
    // time_left_text gives GBK text, which is converted to UTF-8 like the rest of the line.
    text += "  " + gbk_to_utf8(time_left_text(c.done, c.total, rate));
    text += "  hits " + std::to_string(c.hits);
    text += "  misses " + std::to_string(c.misses);
    text += "  failed " + std::to_string(c.failed);
    return text;
}

std::string summary_text(const RunSummary &s)
{
    return std::to_string(s.rows) + " rows: " + std::to_string(s.hits) + " hits, " + std::to_string(s.misses) +
           " misses, " + std::to_string(s.failed) + " failed; " + std::to_string(s.lookups) + " lookups in " +
           fixed1(s.seconds) + " s (" + fixed1(rate_of(s.lookups, s.seconds)) + "/s)";
}

} // namespace lorvane::cli
