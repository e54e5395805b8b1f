/*
 * An httplib task queue whose worker threads are created on demand. enqueue appends a job and
 * starts a new thread only when queued jobs outnumber idle threads and the bound allows it. Every
 * worker waits on one condition variable, and the mutex guards the queue, thread list, idle count
 * and shutdown flag. Threads are never retired before shutdown, which lets them drain the queue
 * and then joins them.
 */
#include "service/task_pool.h"

namespace lorvane::service {

ElasticTaskPool::ElasticTaskPool(std::size_t max_threads, std::function<void()> thread_start)
    : max_threads_(max_threads), thread_start_(std::move(thread_start))
{
}

ElasticTaskPool::~ElasticTaskPool()
{
    shutdown();
}

void ElasticTaskPool::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (shutting_down_)
            return;
        jobs_.push_back(std::move(job));
        // Example: with 2 idle workers and 3 queued jobs, a third thread starts; once max_threads_
        // is reached, the job just waits in the queue.
        if (jobs_.size() > idle_ && threads_.size() < max_threads_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void ElasticTaskPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shutting_down_ = true;
        // The threads are moved out under the lock so that join runs unlocked. Any enqueue after
        // this returns early, so no thread is added behind the swapped list.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

void ElasticTaskPool::work()
{
    if (thread_start_)
        thread_start_();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            // idle_ counts the threads waiting here; enqueue reads it to decide whether a new
            // thread is needed.
            wake_.wait(lock, [this] { return !jobs_.empty() || shutting_down_; });
            --idle_;
            // After the wait, an empty queue means shutdown, so a thread returns only once no
            // queued job is left.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace lorvane::service
