// The lookup threads: a job never waits for a thread.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>

#include "query/worker_pool.h"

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

} // namespace
} // namespace lorvane::query_internal
