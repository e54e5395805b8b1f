/*
 * Benchmark inputs and a timed engine run against a Z39.50 target. book_isbns and book_records
 * give matching ISBN lists and MARC records for a server to hold, loopback_target points at such a
 * server, and engine_run imports the ISBNs, looks them all up and tallies the outcomes.
 */
#include "bench_targets.h"

#include <memory>

#include "query/query_engine.h"
#include "service/demo_data.h"
#include "service/iso2709.h"
#include "support/figure.h"
#include "targets/target_client.h"
#include "worklist/result_classification.h"

namespace lorvane::bench {

std::vector<std::string> book_isbns(std::size_t count)
{
    return service::demo_isbns(count);
}

std::vector<std::string> book_records(const std::vector<std::string> &isbns)
{
    std::vector<std::string> records;
    records.reserve(isbns.size());
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        service::iso2709::RecordBuilder record("00000nam a2200000 a 4500");
        // The index in 001 and 245 keeps every record distinct, even for equal ISBNs.
        record.add_control_field("001", "bench-" + std::to_string(i));
        record.add_data_field("020", "  ", {{'a', isbns[i]}});
        record.add_data_field("245", "10", {{'a', "Benchmark book " + std::to_string(i)}});
        records.push_back(record.build());
    }
    return records;
}

targets::Target loopback_target(int port, const std::string &database, int connections)
{
    targets::Target target;
    target.name = "bench";
    target.host = "127.0.0.1";
    target.port = port;
    target.database = database;
    target.connections = connections;
    target.pause = std::chrono::milliseconds(0);
    return target;
}

EngineRun engine_run(const std::vector<std::string> &isbns, const targets::Target &target)
{
    ResultList list;
    Text lines;
    for (const std::string &isbn : isbns)
        lines += isbn + "\r\n";
    // Joined with CRLF and imported as one block, as a file import would be.
    list.append_imported_lines(std::move(lines));

    // lorvane-cli's settings: no waits that only let a window's rows settle.
    QuerySettings settings;
    settings.end_wait = Milliseconds(0);
    settings.step_pause = Milliseconds(0);
    settings.switch_pause = Milliseconds(0);
    settings.failure_notes = true;
    QueryEngine engine(list, settings);
    // Each run builds its own TargetClient, so connections are opened inside the timed part.
    engine.set_source(LookupSource::of(std::make_shared<targets::TargetClient>(target)));

    EngineRun run;
    // The time covers starting the query through wait_idle, including the engine's end of batch.
    run.seconds = seconds_of([&] {
        engine.start_query_all();
        engine.wait_idle();
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A hit needs both the hit verdict and a non-empty record; everything else, including a
        // hit verdict without a record, counts as other, so hits plus other equals the list size.
        const bool hit = list.cell(i, column::kResult) == kHitText && !list.cell(i, column::kMarc).empty();
        ++(hit ? run.hits : run.other);
    }
    return run;
}

} // namespace lorvane::bench
