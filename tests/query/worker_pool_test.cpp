// The lookup threads: a job never waits for a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <numeric>
#include <vector>

#include "query/thread_priority.h"
#include "query/worker_pool.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace lorvane::query_internal {
namespace {

// Each job waits for all the others at a barrier: they can only finish if all run at once.
TEST(WorkerPool, RunsEveryJobAtOnceGrowingAsNeeded)
{
    constexpr int kJobs = 12;
    std::barrier meeting(kJobs);
    std::atomic<int> done{0};
    {
        WorkerPool pool;
        for (int i = 0; i < kJobs; ++i)
            pool.run([&] {
                meeting.arrive_and_wait();
                ++done;
            });
        pool.stop_and_join();
    }
    EXPECT_EQ(done.load(), kJobs);
}

TEST(WorkerPool, AfterStopRunsJobsOnTheCaller)
{
    WorkerPool pool;
    pool.stop_and_join();
    const auto caller = std::this_thread::get_id();
    std::thread::id ran_on;
    pool.run([&ran_on] { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, caller);
}

#if defined(__linux__) || defined(_WIN32)
// The calling thread's priority: its nice value on Linux (higher gives way), its priority level
// on Windows (lower gives way).
int own_priority()
{
#ifdef _WIN32
    return GetThreadPriority(GetCurrentThread());
#else
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#endif
}

// Lookups must give way to the window's thread, which keeps its own priority.
TEST(WorkerPool, LookupThreadsRunBelowTheCallersPriority)
{
    const int caller = own_priority();
    int in_job = caller;
    {
        WorkerPool pool;
        pool.run([&in_job] { in_job = own_priority(); });
        pool.stop_and_join();
    }
#ifdef _WIN32
    EXPECT_EQ(in_job, THREAD_PRIORITY_BELOW_NORMAL);
#else
    EXPECT_EQ(in_job, std::min(19, caller + kLookupPrioritySteps));
#endif
    EXPECT_EQ(own_priority(), caller);
}

// Windows has a few levels where Linux counts nice values up to 19.
enum class WindowsLevel { Unchanged, BelowNormal, Lowest };

struct LoweringCase {
    const char *name;
    std::vector<int> steps; // one lowering after the other
    WindowsLevel windows;
};

class ThreadPriority : public testing::TestWithParam<LoweringCase> {};

TEST_P(ThreadPriority, LowersByTheStepsDownToTheLowestPriority)
{
    int start = 0;
    int after = 0;
    std::thread([&] {
        start = own_priority();
        for (const int steps : GetParam().steps)
            lower_this_thread_priority(steps);
        after = own_priority();
    }).join();
#ifdef _WIN32
    const int expected[] = {start, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST};
    EXPECT_EQ(after, expected[static_cast<int>(GetParam().windows)]);
#else
    const std::vector<int> &steps = GetParam().steps;
    EXPECT_EQ(after, std::min(19, start + std::accumulate(steps.begin(), steps.end(), 0)));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadPriority,
    testing::Values(LoweringCase{"no_steps", {0}, WindowsLevel::Unchanged},
                    LoweringCase{"one_step", {1}, WindowsLevel::BelowNormal},
                    LoweringCase{"lookup_threads", {kLookupPrioritySteps}, WindowsLevel::BelowNormal},
                    LoweringCase{"one_step_past_the_lookups", {kLookupPrioritySteps + 1}, WindowsLevel::Lowest},
                    LoweringCase{"twice_stops_at_the_lowest", {15, 15}, WindowsLevel::Lowest}),
    [](const testing::TestParamInfo<LoweringCase> &c) { return std::string(c.param.name); });
#endif

} // namespace
} // namespace lorvane::query_internal
