#pragma once
// The worker threads of the HTTP server. cpp-httplib's own pool has a fixed size (8 threads on
// a small machine) and each kept-alive connection holds a thread, so 20 clients would queue
// behind each other; this pool adds a thread whenever every thread is busy, up to a bound.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace lorvane::service {

class ElasticTaskPool final : public httplib::TaskQueue {
public:
    // `thread_start`, when set, runs first on every new worker thread.
    ElasticTaskPool(std::size_t max_threads, std::function<void()> thread_start);
    ~ElasticTaskPool() override;
    ElasticTaskPool(const ElasticTaskPool &) = delete;
    ElasticTaskPool &operator=(const ElasticTaskPool &) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins every thread.
    void shutdown() override;

private:
    void work();

    const std::size_t max_threads_;
    const std::function<void()> thread_start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutting_down_ = false;
};

} // namespace lorvane::service
