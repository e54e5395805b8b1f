#pragma once
// The texts lorvane-cli writes to standard error: the live progress line and the summary.
#include <cstddef>
#include <string>
#include <string_view>

namespace lorvane::cli {

// Lookups of the pass that is running.
struct PassCounts {
    std::size_t done = 0;
    std::size_t total = 0;
    std::size_t hits = 0;
    std::size_t misses = 0; // 未命中 and 长度不符
    std::size_t failed = 0;
};

// The rows at the end of the run.
struct RunSummary {
    std::size_t rows = 0;
    std::size_t hits = 0;
    std::size_t misses = 0;
    std::size_t failed = 0;  // empty verdict
    std::size_t lookups = 0; // over all passes
    double seconds = 0;
};

// "0:07", "12:34", "1:02:03"; "--" when unknown (negative or not finite).
std::string format_duration(double seconds);

// "采访库  120/400  hits 70  misses 48  failed 2  38.5/s  ETA 0:07": the pass's counts, the rate
// of the whole run so far (lookups a second), and the time the pass's other rows take at it.
std::string progress_text(std::string_view label, const PassCounts &counts, double rate);

// The live line: "采访库  120/400 行 · 38 行/秒 · 剩余约 7 秒  hits 70  misses 48  failed 2", the
// pass's counts and the time left at `rate` (time_left.h, in UTF-8).
std::string live_text(std::string_view label, const PassCounts &counts, double rate);

// "400 rows: 310 hits, 80 misses, 10 failed; 1200 lookups in 31.2 s (38.5/s)"
std::string summary_text(const RunSummary &summary);

} // namespace lorvane::cli
