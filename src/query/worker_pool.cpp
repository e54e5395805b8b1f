/*
 * Starts each job at once, either on an idle worker or on a newly started one. Workers sleep on
 * one condition variable, take jobs from a shared queue under the mutex, and run them with the
 * mutex released. stop_and_join sets the stop flag, wakes every worker and joins them; the workers
 * empty the queue before they leave.
 */
#include "query/worker_pool.h"

#include "query/thread_priority.h"

namespace lorvane::query_internal {

WorkerPool::~WorkerPool()
{
    stop_and_join();
}

void WorkerPool::run(std::function<void()> job)
{
    std::unique_lock lock(mutex_);
    // Once stopping, no new thread may start, because the joining thread has already taken the
    // list of threads; the job runs here instead.
    if (stopping_) {
        lock.unlock();
        job();
        return;
    }
    jobs_.push_back(std::move(job));
    // Every queued job needs a thread of its own: the idle ones take the first, new ones the rest.
    if (idle_ >= jobs_.size())
        job_ready_.notify_one();
    else
        threads_.emplace_back([this] { work(); });
}

void WorkerPool::stop_and_join()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    job_ready_.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

std::size_t WorkerPool::thread_count() const
{
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::work()
{
    lower_this_thread_priority(kLookupPrioritySteps);
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        job_ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        // Even when stopping is set, a worker takes the queued jobs first, so every job handed
        // over before the stop still runs.
        if (jobs_.empty())
            return; // stopping, nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace lorvane::query_internal
