#pragma once
// How a QueryEngine runs: where the service is, and the waits of the batch runs. The defaults
// are the desktop client's; tests shorten the waits, the command-line client drops the ones that
// only let the window's rows settle.
#include <algorithm>
#include <chrono>
#include <string>

#include "text/text.h"

namespace lorvane {

using Milliseconds = std::chrono::milliseconds;

// How a batch learns that a place is free again.
enum class RefillMode {
    Immediate, // at once, when a lookup gives its place back
    Polling,   // by looking at the running count every `poll` (the original's 500 ms loop)
};

struct QuerySettings {
    std::string service_url;       // e.g. "http://127.0.0.1:8080"; paths are appended
    Text thread_count_text = "20"; // the hidden thread-count box of the main window
    Milliseconds hold{500};        // a lookup keeps its place this long after writing its row
    RefillMode refill = RefillMode::Immediate;
    Milliseconds poll{500};        // the limit check's interval with RefillMode::Polling
    Milliseconds end_wait{3000};   // after a batch's end text, before the progress bar hides
    Milliseconds step_pause{1000}; // between the steps of the four-catalogue run
    Milliseconds switch_pause{50}; // after a miss command turned a catalogue other than 采访库 on
    // The four-catalogue run asks the rows whose lookup failed in a step again in that step, up
    // to this many more times, after a pause that starts at first_retry_pause and doubles.
    int step_retries = 2;
    Milliseconds first_retry_pause{500};
    int request_timeout_seconds = 0; // 0: the request's own default (30 s)
    // A lookup that writes a record also writes its title, publication and price (columns 2, 4
    // and 6) in the same step; off only to measure what that costs.
    bool bibliographic_columns = true;
    // A failed lookup writes its reason into column 10 and an answer (or 长度不符) empties it, so
    // the failed rows can be seen and asked again. Off by default: a failed lookup then leaves
    // its row exactly as it was, which the engine's earlier users rely on.
    bool failure_notes = false;
};

// The pause before round `attempt` (from 1) of asking failed lookups again: `first`, doubled
// each round, at most 30 s.
inline Milliseconds retry_pause(Milliseconds first, int attempt)
{
    const Milliseconds longest{30'000};
    Milliseconds pause = first;
    for (int round = 1; round < attempt && pause < longest; ++round)
        pause *= 2;
    return std::min(pause, longest);
}

} // namespace lorvane
