#pragma once
// What the targets' benchmarks share: the books they look up, a target on a loopback server,
// and a run of the query engine over a list of ISBNs, as lorvane-cli runs it.
#include <cstddef>
#include <string>
#include <vector>

#include "targets/target.h"

namespace lorvane::bench {

// `count` distinct ISBN-13s (978, so each also has an ISBN-10 form the query asks for too).
std::vector<std::string> book_isbns(std::size_t count);

// One MARC 21 record (UTF-8, ISO 2709) per ISBN: 001, 020 $a the ISBN, 245 $a a title.
std::vector<std::string> book_records(const std::vector<std::string> &isbns);

// A Z39.50 target on 127.0.0.1:`port`, asked on up to `connections` connections with no pause.
targets::Target loopback_target(int port, const std::string &database, int connections);

struct EngineRun {
    double seconds = 0;    // from 查全部 to the last place given back
    std::size_t hits = 0;  // rows whose verdict is 命中 with a record
    std::size_t other = 0; // rows with any other outcome (a miss, a failure)
};

// Looks every ISBN up in `target` through a QueryEngine (thread limit 20, the default) with a
// fresh client, as lorvane-cli does: a list of the ISBNs, 查全部, then waiting for the end.
EngineRun engine_run(const std::vector<std::string> &isbns, const targets::Target &target);

} // namespace lorvane::bench
