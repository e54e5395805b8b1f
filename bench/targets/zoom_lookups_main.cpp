// zoom_lookups QUERIES PORT DATABASE CONNECTIONS OUT: the bare ZOOM program of zoom_baseline.h
// as a program of its own, for timing against lorvane-cli from start to end. QUERIES holds one
// PQF query a line; OUT gets the first record of each hit, in the queries' order. Like the
// lookup threads of lorvane-cli it runs at a lowered priority. Exit status 0 when every search
// ended without an error.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "query/thread_priority.h"
#include "zoom_baseline.h"

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: zoom_lookups QUERIES PORT DATABASE CONNECTIONS OUT\n");
        return 2;
    }
    lorvane::lower_this_thread_priority(lorvane::kLookupPrioritySteps);
    std::vector<std::string> queries;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            queries.push_back(line);
    }
    const lorvane::bench::ZoomRun run =
        lorvane::bench::bare_zoom_run(queries, std::stoi(argv[2]), argv[3], std::stoi(argv[4]));
    std::ofstream out(argv[5], std::ios::binary);
    for (const std::string &record : run.first_records)
        out << record;
    std::printf("%zu hits, %zu misses, %zu failed\n", run.hits, run.misses, run.failed);
    return out.flush() && run.failed == 0 ? 0 : 1;
}
