#pragma once
// The catalogue service for the query benchmarks: in this process, on a free loopback port.
#include <memory>
#include <string>
#include <vector>

#include "service/catalogue_service.h"
#include "worklist/result_list.h"

namespace lorvane::bench {

// Starts the demo service with `latency_ms` before every answer; exits the program when it
// cannot start.
std::unique_ptr<service::CatalogueService> start_demo_service(int latency_ms);

// A list of `rows` demo ISBNs (6 in 10 found in the first catalogue), imported as the import does.
void fill_with_demo_isbns(ResultList &list, std::size_t rows);

} // namespace lorvane::bench
