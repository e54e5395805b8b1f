/*
 * Gives the query benchmarks a demo catalogue service running in this process, and a list of its
 * ISBNs. A failed start ends the program with exit code 1, and the list is cleared before the
 * CRLF-separated ISBNs are imported.
 */
#include "bench_service.h"

#include <cstdio>
#include <cstdlib>

#include "service/demo_data.h"

namespace lorvane::bench {

std::unique_ptr<service::CatalogueService> start_demo_service(int latency_ms)
{
    service::ServiceOptions options;
    options.latency_ms = latency_ms;
    auto running = std::make_unique<service::CatalogueService>(std::move(options));
    if (!running->start()) {
        std::fprintf(stderr, "the catalogue service did not start: %s\n", running->error().c_str());
        std::exit(1);
    }
    return running;
}

void fill_with_demo_isbns(ResultList &list, std::size_t rows)
{
    Text text;
    for (const std::string &isbn : service::demo_isbns(rows))
        text += isbn + "\r\n";
    list.clear();
    list.append_imported_lines(std::move(text));
}

} // namespace lorvane::bench
