#pragma once
// The demo catalogue service on loopback, counting the lookups it is asked for; it can hold every
// lookup after the first few until released, so a test can kill lorvane-cli while they are out.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <httplib.h>
#include <memory>
#include <mutex>

#include "service/catalogue.h"
#include "support/running_service.h"

namespace lorvane::test {

// Counts the lookups the service is asked for; after `answer_first` of them, holds every further
// one until released (the run is then killed while they are out).
class CountingService {
public:
    explicit CountingService(std::size_t answer_first = SIZE_MAX)
    {
        service::ServiceOptions options;
        options.request_arrived = [this, answer_first](const httplib::Request &request) {
            if (request.path != "/marc_t.asp")
                return;
            if (++lookups_ <= answer_first)
                return;
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return released; });
        };
        service_ = std::make_unique<RunningService>(std::move(options));
    }
    ~CountingService() { release(); }

    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released = true;
        }
        released_.notify_all();
    }
    std::string url() const { return service_->base_url(); }
    std::size_t lookups() const { return lookups_; }
    const service::Catalogue &catalogue(int lx) { return service_->service().catalogue(lx); }

private:
    std::atomic<std::size_t> lookups_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    bool released = false;
    std::unique_ptr<RunningService> service_; // last: goes first, before the counters
};

} // namespace lorvane::test
