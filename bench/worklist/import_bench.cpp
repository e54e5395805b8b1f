// Import of a 1,000,000-line ISBN file against reading the same file and counting its lines,
// and the resident memory an imported row adds beyond its text.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

#include "bench_folder.h"
#include "paired.h"
#include "support/figure.h"
#include "worklist/file_io.h"
#include "worklist/import.h"

using namespace lorvane;

int main()
{
    constexpr int kLines = 1'000'000;
    bench::BenchFolder folder;
    const std::filesystem::path file = folder / "isbn.txt";
    std::size_t isbn_bytes = 0;
    {
        std::string text;
        // Each line is a 13-digit ISBN plus CR LF, which is 15 bytes.
        text.reserve(kLines * 15);
        for (int i = 0; i < kLines; ++i) {
            // The largest value, at i = 999999, is 9787006999993: still 13 digits, and i * 7 stays
            // within int.
            const std::string isbn = std::to_string(9787000000000LL + i * 7);
            // Counts only the digits, not the line breaks. This is the text part subtracted from
            // the memory growth below.
            isbn_bytes += isbn.size();
            text += isbn;
            text += "\r\n";
        }
        // The braces free the generated text before memory is measured.
        std::ofstream(file, std::ios::binary) << text;
    }
    const ChooseFile choose = [&file](const FileDialogRequest &) { return std::optional(file); };

    // Memory first, on a fresh heap.
    double bytes_per_row = 0;
    {
        // Returns freed heap to the system, so the resident figure is not inflated by the text
        // that was just released.
        malloc_trim(0);
        const long long before = bench::resident_bytes();
        // Lives only in this scope, so its memory is released before the timed rounds.
        auto list = std::make_unique<ResultList>();
        const ImportOutcome outcome = import_isbn_file(*list, choose);
        malloc_trim(0);
        const long long after = bench::resident_bytes();
        if (outcome.rows != kLines) {
            std::fprintf(stderr, "imported %zu rows\n", outcome.rows);
            return 1;
        }
        // For example, 100,000,000 bytes of growth minus 13,000,000 ISBN bytes over 1,000,000 rows
        // gives 87 bytes per row.
        bytes_per_row = static_cast<double>(after - before - static_cast<long long>(isbn_bytes)) / kLines;
    }

    std::size_t sink = 0;
    ResultList list;
    const bench::PairedTimes times =
        bench::best_of_paired([&] { return bench::seconds_of([&] { sink += import_isbn_file(list, choose).rows; }); },
                              [&] {
                                  return bench::seconds_of([&] {
                                      // The baseline only reads the file and counts '\n', one per
                                      // written line.
                                      const std::optional<Bytes> bytes = read_whole_file(file);
                                      sink += static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n'));
                                  });
                              },
                              9);

    // Printing part of sink keeps the measured work from being discarded.
    std::printf("import %.2f ms, raw read + count %.2f ms, %zu rows (%zu)\n", times.ours * 1e3, times.baseline * 1e3,
                list.size(), sink % 10);
    bench::print_figure("import_vs_raw_read", times.ratio(), "<=", 3);
    bench::print_figure("import_bytes_per_row", bytes_per_row, "<=", 120);
    return 0;
}
