// Export of 100,000 checked records of 1 KiB against writing the same bytes with one write and
// flushing them to the disk: the export syncs its file before it takes the target's name, so the
// baseline pays the same flush.
#include <cstdio>
#include <string>

#include "bench_folder.h"
#include "paired.h"
#include "platform/files.h"
#include "support/figure.h"
#include "worklist/export.h"

using namespace lorvane;

int main()
{
    constexpr int kRecords = 100'000;
    bench::BenchFolder folder;
    ResultList list;
    Text expected;
    for (int i = 0; i < kRecords; ++i) {
        Text record(1024, static_cast<char>('a' + i % 26));
        record[0] = '\x1D';
        list.append_row({{1, std::to_string(i)}, {5, record}}, true);
        expected += record;
        expected += "\r\n";
    }
    const std::filesystem::path target = folder / "marc.iso";
    const std::filesystem::path plain = folder / "plain.iso";
    const ChooseFile choose = [&target](const FileDialogRequest &) { return std::optional(target); };

    bool ok = true;
    // Both write a new file: the one of the previous round is removed first (not timed). Each
    // side flushes its own file, so no write-back of a previous round is left to fall into the
    // other's measurement.
    const auto fresh = [](const std::filesystem::path &path) { std::filesystem::remove(path); };
    const bench::PairedTimes times = bench::best_of_paired(
        [&] {
            fresh(target);
            return bench::seconds_of([&] { ok = ok && export_marc(list, choose).written; });
        },
        [&] {
            fresh(plain);
            return bench::seconds_of([&] { ok = ok && platform::write_file_synced(plain, expected); });
        },
        11);
    if (!ok) {
        std::fprintf(stderr, "a write failed\n");
        return 1;
    }
    std::printf("export %.2f ms, one write and fsync %.2f ms (%zu bytes)\n", times.ours * 1e3, times.baseline * 1e3,
                expected.size());
    bench::print_figure("export_vs_write", times.ratio(), "<=", 1.5);
    return 0;
}
