/*
 * Timing, FIGURE output and Linux /proc memory readings shared by the benchmark programs.
 */
#include "figure.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace lorvane::bench {

double seconds_of(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    return taken.count();
}

double best_seconds_of(const std::function<void()> &work, int repeats)
{
    // Starting at the largest double means any measured time replaces it; with repeats of zero or
    // fewer that maximum is returned.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repeats; ++i) {
        const double taken = seconds_of(work);
        if (taken < best)
            best = taken;
    }
    return best;
}

void print_figure(std::string_view name, double value, std::string_view op, double goal)
{
    // %.*s with an explicit length because a string_view need not end in a null byte.
    std::printf("FIGURE %.*s %.3f goal %.*s %g\n", static_cast<int>(name.size()), name.data(), value,
                static_cast<int>(op.size()), op.data(), goal);
    std::fflush(stdout);
}

long long resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages_total = 0;
    long long pages_resident = 0;
    if (!(statm >> pages_total >> pages_resident))
        return 0;
    // The second statm field counts resident pages, so it is scaled by the page size.
    return pages_resident * sysconf(_SC_PAGESIZE);
}

long long peak_resident_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

void reset_peak_resident()
{
    // Writing 5 to clear_refs resets the kernel's peak resident size for this process.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace lorvane::bench
