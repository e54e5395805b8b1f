#include "service/task_pool.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace lorvane::service {

namespace {

void lower_this_thread_priority(int steps)
{
#ifdef __linux__
    // The nice value belongs to each thread on Linux; PRIO_PROCESS with a thread id sets only it.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, std::min(19, current + steps));
#else
    (void)steps;
#endif
}

} // namespace

ElasticTaskPool::ElasticTaskPool(std::size_t max_threads, int lower_priority_by)
    : max_threads_(max_threads), lower_priority_by_(lower_priority_by)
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
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

void ElasticTaskPool::work()
{
    if (lower_priority_by_ > 0)
        lower_this_thread_priority(lower_priority_by_);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty() || shutting_down_; });
            --idle_;
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace lorvane::service
