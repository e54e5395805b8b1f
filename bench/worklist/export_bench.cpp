// Export of 100,000 checked records of 1 KiB against writing the same bytes with one write.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "bench_folder.h"
#include "paired.h"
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
    // Both write a new file: the one of the previous round is removed and the disk brought up to
    // date first (not timed), so that neither freeing old blocks nor write-back of the previous
    // round falls into a measurement.
    const auto fresh = [](const std::filesystem::path &path) {
        std::filesystem::remove(path);
        ::sync();
    };
    const bench::PairedTimes times = bench::best_of_paired(
        [&] {
            fresh(target);
            return bench::seconds_of([&] { ok = ok && export_marc(list, choose).written; });
        },
        [&] {
            fresh(plain);
            return bench::seconds_of([&] {
                const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                ok = ok && fd >= 0 &&
                     ::write(fd, expected.data(), expected.size()) == static_cast<ssize_t>(expected.size());
                ::close(fd);
            });
        },
        11);
    if (!ok) {
        std::fprintf(stderr, "a write failed\n");
        return 1;
    }
    std::printf("export %.2f ms, one write %.2f ms (%zu bytes)\n", times.ours * 1e3, times.baseline * 1e3,
                expected.size());
    bench::print_figure("export_vs_write", times.ratio(), "<=", 1.5);
    return 0;
}
