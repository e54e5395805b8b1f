// The lookup threads: a job never waits for a thread.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>

#include "query/thread_priority.h"
#include "query/worker_pool.h"

#ifdef __linux__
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

#ifdef __linux__
int own_nice()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// Lookups must give way to the window's thread, which keeps its own priority.
TEST(WorkerPool, LookupThreadsRunBelowTheCallersPriority)
{
    const int caller = own_nice();
    int in_job = caller;
    {
        WorkerPool pool;
        pool.run([&in_job] { in_job = own_nice(); });
        pool.stop_and_join();
    }
    EXPECT_EQ(in_job, std::min(19, caller + kLookupPrioritySteps));
    EXPECT_EQ(own_nice(), caller);
}

TEST(ThreadPriority, LoweringStopsAtTheLowestPriority)
{
    int after = 0;
    std::thread([&after] {
        lower_this_thread_priority(15);
        lower_this_thread_priority(15);
        after = own_nice();
    }).join();
    EXPECT_EQ(after, 19);
}
#endif

} // namespace
} // namespace lorvane::query_internal
