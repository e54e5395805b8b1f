#pragma once
// TargetClient: looks ISBNs up in one target, on as many threads at once as the target's
// connection limit. Each lookup borrows a connection of its own for its whole exchange (a
// connection is used by one thread at a time; an idle one is kept for the next lookup, as
// Z39.50 sessions are meant to be), drives it without blocking for longer than a tenth of a
// second at a time, and gives up at the target's time-out (wall clock, from the lookup's start)
// or as soon as it is told to stop.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>

#include "targets/target.h"
#include "text/text.h"

namespace lorvane::platform {
struct YazFunctions;
}

namespace lorvane::targets {

struct TargetAnswer {
    enum class Outcome { Hit, Miss, Failed };
    Outcome outcome = Outcome::Failed;
    Text record;           // a hit's record, ISO 2709
    std::size_t found = 0; // records the target holds for the ISBN
    std::size_t taken = 0; // which of them `record` is, from 1
    Text failure;          // GBK, why a failed lookup failed: the target's diagnostic, a refused
                           // connection, the time-out, a damaged record
    bool asked = true;     // false: the cell held no ISBN, nothing was sent
};

// YAZ's global set-up is not safe to run on several threads at once: call this once on the
// main thread before any lookup starts (further calls do nothing). It loads YAZ.
void initialise_targets();

class TargetClient final {
public:
    // Through YAZ as loaded (platform::yaz()).
    explicit TargetClient(Target target);
    // Through `yaz`, which outlives the client; nullptr: YAZ could not be loaded, and every
    // lookup of an ISBN fails saying so.
    TargetClient(Target target, const platform::YazFunctions *yaz);
    ~TargetClient();
    TargetClient(const TargetClient &) = delete;
    TargetClient &operator=(const TargetClient &) = delete;

    const Target &target() const { return target_; }

    // Asks the target for the ISBN in `isbn_cell` (isbn_forms) and lands the record the
    // selection rule picks: the one whose ISBN field names one of the forms, else the first.
    // Safe to call from several threads at once.
    TargetAnswer look_up(std::string_view isbn_cell, const std::atomic<bool> &cancel);

private:
    struct Connections;
    const Target target_;
    const platform::YazFunctions *yaz_ = nullptr;
    std::unique_ptr<Connections> connections_;
};

// "共N条，取第K条" (GBK), for a hit that was one of several records.
Text taken_note(std::size_t found, std::size_t taken);

} // namespace lorvane::targets
