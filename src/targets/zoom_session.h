#pragma once
// ZoomSession: one ZOOM connection to a target, driven by whichever thread holds it (one at a
// time). It runs YAZ's connection without blocking (async), waiting on its socket a tenth of a
// second at a time, so a search ends at its deadline or soon after it is told to stop, whatever
// the server does; YAZ's own time-out counts only idle input and output.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "targets/target.h"
#include "text/text.h"

namespace lorvane::platform {
struct YazFunctions;
}

namespace lorvane::targets {

using Deadline = std::chrono::steady_clock::time_point;

struct RawRecord {
    std::string bytes; // ISO 2709 (Z39.50 MARC syntaxes) or MARCXML (SRU)
    bool xml = false;
    Text failure; // a surrogate diagnostic instead of a record: why
};

struct SearchOutcome {
    enum class Status {
        Done,             // the search ran: `found`, `records`
        Failed,           // the target answered with a diagnostic, or the exchange broke
        ConnectionFailed, // no connection (refused, lost, timed out before an answer)
        TimedOut,
        Cancelled,
    };
    Status status = Status::Failed;
    Text failure; // GBK, for every status but Done
    std::size_t found = 0;
    std::vector<RawRecord> records; // the first few of `found`
};

// The records a search fetches of its result set at most: enough to find the one whose ISBN
// matches among a handful of editions, few enough not to load the server.
inline constexpr std::size_t kRecordsFetched = 10;

class ZoomSession final {
public:
    // Through `yaz`, which outlives the session.
    ZoomSession(const Target &target, const platform::YazFunctions &yaz);
    ~ZoomSession();
    ZoomSession(const ZoomSession &) = delete;
    ZoomSession &operator=(const ZoomSession &) = delete;

    // Sends `query` (PQF over Z39.50, CQL over SRU), connecting first when the session has no
    // connection yet, and collects the answer.
    SearchOutcome search(const std::string &query, Deadline deadline, const std::atomic<bool> &cancel);

    // Whether the connection may serve another search (the last one ended without a broken
    // exchange).
    bool reusable() const { return reusable_; }

private:
    struct Handles;
    const Target &target_;
    const platform::YazFunctions &yaz_;
    std::unique_ptr<Handles> handles_;
    bool reusable_ = false;
};

} // namespace lorvane::targets
