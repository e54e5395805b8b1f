#pragma once
// Timing a piece of the work list against its baseline on a busy machine: the two are run in
// turn, so that a change in load touches both alike, and the best time of each is kept.
#include <algorithm>
#include <limits>

namespace lorvane::bench {

struct PairedTimes {
    double ours = std::numeric_limits<double>::max();
    double baseline = std::numeric_limits<double>::max();
    double ratio() const { return ours / baseline; }
};

// Each callable runs once and returns the seconds that count (setup excluded).
template <class Ours, class Baseline>
PairedTimes best_of_paired(Ours &&ours, Baseline &&baseline, int repeats)
{
    PairedTimes times;
    for (int r = 0; r < repeats; ++r) {
        times.ours = std::min(times.ours, ours());
        times.baseline = std::min(times.baseline, baseline());
    }
    return times;
}

} // namespace lorvane::bench
