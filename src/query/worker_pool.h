#pragma once
// The threads the lookups run on. A job starts at once: on an idle thread when there is one,
// otherwise on a new thread, so the pool grows to the largest number of lookups that ever ran
// together (the thread limit, plus held ones) and no lookup ever waits for a thread. Idle
// threads stay until the pool stops; a thread per lookup would cost a thread start each.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lorvane::query_internal {

class WorkerPool final {
public:
    WorkerPool() = default;
    ~WorkerPool(); // stop_and_join()
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Starts `job`. After stop_and_join() has begun the job runs on the calling thread.
    void run(std::function<void()> job);

    // Runs every job already handed over to its end, then joins the threads. Idempotent.
    void stop_and_join();

    std::size_t thread_count() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable job_ready_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace lorvane::query_internal
