#pragma once
// The lookups a test's catalogue service was asked for, by catalogue (lx) and ISBN: hand add()
// to ServiceOptions::request_arrived.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <httplib.h>

namespace lorvane::test {

class AskedLookups {
public:
    void add(const httplib::Request &request)
    {
        if (request.path != "/marc_t.asp")
            return;
        std::lock_guard lock(mutex_);
        ++times_[{std::stoi(request.get_param_value("lx")), request.get_param_value("id")}];
    }
    int times(int lx, const std::string &isbn) const
    {
        std::lock_guard lock(mutex_);
        const auto found = times_.find({lx, isbn});
        return found == times_.end() ? 0 : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<int, std::string>, int> times_;
};

} // namespace lorvane::test
