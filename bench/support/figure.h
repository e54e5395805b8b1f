#pragma once
// Helpers every benchmark program shares: a monotonic stopwatch, best-of-N timing and the
// FIGURE line that scripts read.
#include <chrono>
#include <functional>
#include <string_view>

namespace lorvane::bench {

// Seconds taken by one call of `work`.
double seconds_of(const std::function<void()> &work);

// The smallest time of `repeats` calls: the least disturbed measurement on a busy machine.
double best_seconds_of(const std::function<void()> &work, int repeats);

// Prints "FIGURE <name> <value> goal <op> <goal>" on standard output and flushes it.
void print_figure(std::string_view name, double value, std::string_view op, double goal);

// Resident set size of this process in bytes (from /proc/self/statm), 0 when unknown.
long long resident_bytes();

// The peak resident set size since the start or the last reset_peak_resident (VmHWM of
// /proc/self/status), 0 when unknown; the reset starts a new peak from the present size.
long long peak_resident_bytes();
void reset_peak_resident();

} // namespace lorvane::bench
