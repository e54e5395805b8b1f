/*
 * Runs the bare ZOOM baseline. One option set is shared by every connection. A closure hands out
 * the queries in order to whichever connection has just finished, and a ZOOM_event loop turns each
 * ended search into ZoomRun counts. Connecting, searching and reading records all fall inside the
 * timed section; destroying the connections and result sets comes after it. Searches end out of
 * order, so each connection remembers its query's index to file the first record in query order.
 */
#include "zoom_baseline.h"

#include <algorithm>

#include <yaz/zoom.h>

#include "support/figure.h"

namespace lorvane::bench {
namespace {

constexpr int kRecordsFetched = 10; // as the project's client (targets/zoom_session.h)

} // namespace

ZoomRun bare_zoom_run(const std::vector<std::string> &queries, int port, const std::string &database, int connections)
{
    ZOOM_options options = ZOOM_options_create();
    ZOOM_options_set(options, "async", "1");
    ZOOM_options_set_int(options, "count", kRecordsFetched);
    ZOOM_options_set_int(options, "presentChunk", kRecordsFetched);
    ZOOM_options_set(options, "databaseName", database.c_str());
    ZOOM_options_set(options, "preferredRecordSyntax", "USmarc");
    ZOOM_options_set(options, "elementSetName", "F");

    std::vector<ZOOM_connection> links(static_cast<std::size_t>(connections), nullptr);
    std::vector<ZOOM_resultset> results(links.size(), nullptr);
    // Needed because connections finish in any order: connection 2 may end query 7 before
    // connection 0 ends query 4.
    std::vector<std::size_t> asked(links.size(), 0); // the query each connection is on
    std::size_t next = 0;
    // Hands out queries strictly in order. Once they are exhausted it leaves results[link] null,
    // so later END events of that connection are skipped below.
    const auto ask_next = [&](std::size_t link) {
        if (next == queries.size())
            return;
        ZOOM_query query = ZOOM_query_create();
        asked[link] = next;
        ZOOM_query_prefix(query, queries[next++].c_str());
        results[link] = ZOOM_connection_search(links[link], query);
        ZOOM_query_destroy(query);
    };

    ZoomRun run;
    run.first_records.resize(queries.size());
    run.seconds = seconds_of([&] {
        for (std::size_t link = 0; link < links.size(); ++link) {
            links[link] = ZOOM_connection_create(options);
            ZOOM_connection_connect(links[link], "127.0.0.1", port);
            ask_next(link);
        }
        std::size_t ended = 0;
        while (ended < queries.size()) {
            // Returns one plus the index of the connection that had an event, or 0 when no
            // connection has anything pending.
            const int fired = ZOOM_event(connections, links.data());
            if (fired == 0)
                break; // nothing pending any more: a lost connection took its queries along
            const auto link = static_cast<std::size_t>(fired - 1);
            // Only the end of a search counts. Ends on a connection with no search in hand, such
            // as after the queries ran out, are ignored.
            if (ZOOM_connection_last_event(links[link]) != ZOOM_EVENT_END || results[link] == nullptr)
                continue;
            const char *message = nullptr;
            const char *additional = nullptr;
            if (ZOOM_connection_error(links[link], &message, &additional) != 0) {
                ++run.failed;
            } else {
                const std::size_t found = ZOOM_resultset_size(results[link]);
                std::size_t taken = 0;
                for (std::size_t i = 0; i < std::min<std::size_t>(found, kRecordsFetched); ++i) {
                    // The search already asked for up to kRecordsFetched records, so the records
                    // are read from what has arrived without another request.
                    ZOOM_record record = ZOOM_resultset_record_immediate(results[link], i);
                    int length = 0;
                    const char *bytes = record == nullptr ? nullptr : ZOOM_record_get(record, "raw", &length);
                    if (bytes == nullptr || length <= 0)
                        continue;
                    run.record_bytes += static_cast<std::size_t>(length);
                    if (taken++ == 0)
                        run.first_records[asked[link]].assign(bytes, static_cast<std::size_t>(length));
                }
                // A search that found records but yielded no usable bytes, for example found 3 but
                // every raw get came back empty, counts as failed, not as a hit.
                ++(found == 0 ? run.misses : taken > 0 ? run.hits : run.failed);
            }
            ZOOM_resultset_destroy(results[link]);
            results[link] = nullptr;
            ++ended;
            ask_next(link);
        }
        // Queries still unended after the loop stopped early are failures. For example, 100
        // queries with 97 ended adds 3.
        run.failed += queries.size() - ended;
    });
    // Runs after the timed section, so teardown is not measured.
    for (std::size_t link = 0; link < links.size(); ++link) {
        ZOOM_resultset_destroy(results[link]);
        ZOOM_connection_destroy(links[link]);
    }
    ZOOM_options_destroy(options);
    return run;
}

} // namespace lorvane::bench
