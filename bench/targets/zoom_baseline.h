#pragma once
// The baseline of the targets' lookups: a bare ZOOM program. One thread drives `connections`
// asynchronous connections with ZOOM_event; each takes the next query as soon as its last one
// has ended, and asks for what the project's client asks for (count and presentChunk 10, USMARC,
// element set F), taking up to 10 records of each result set as raw ISO 2709 bytes.
#include <cstddef>
#include <string>
#include <vector>

namespace lorvane::bench {

struct ZoomRun {
    double seconds = 0;
    std::size_t hits = 0;   // searches that brought at least one record
    std::size_t misses = 0; // searches that found nothing
    std::size_t failed = 0; // searches that ended with an error, or were never sent
    std::size_t record_bytes = 0;
    std::vector<std::string> first_records; // of each query, in the queries' order ("" for none)
};

// Sends every PQF query of `queries` to the Z39.50 server at 127.0.0.1:`port`, database
// `database`, over `connections` connections (made and initialised inside the timed run).
ZoomRun bare_zoom_run(const std::vector<std::string> &queries, int port, const std::string &database, int connections);

} // namespace lorvane::bench
