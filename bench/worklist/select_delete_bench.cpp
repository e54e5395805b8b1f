// select_misses + delete_checked_rows on 1,000,000 rows against one plain pass over the same
// result texts.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "paired.h"
#include "support/figure.h"
#include "worklist/commands.h"

using namespace lorvane;

int main()
{
    constexpr int kRows = 1'000'000;
    const std::vector<Text> verdicts = {"\xC3\xFC\xD6\xD0", "\xCE\xB4\xC3\xFC\xD6\xD0",
                                        "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB", ""}; // 命中 未命中 长度不符, empty
    std::vector<Text> results;
    for (int i = 0; i < kRows; ++i)
        results.push_back(verdicts[static_cast<std::size_t>(i * 7 % 11) % verdicts.size()]);

    const std::string_view miss = "\xCE\xB4\xC3\xFC\xD6\xD0";
    const std::string_view wrong = "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB";
    std::size_t left = 0;
    std::size_t misses = 0;
    // The list is rebuilt in every round outside the timed part, because the deletion shrinks it.
    const bench::PairedTimes times = bench::best_of_paired(
        [&] {
            ResultList list;
            for (int i = 0; i < kRows; ++i)
                list.append_row({{1, "9787000000000"}, {3, results[static_cast<std::size_t>(i)]}});
            const double seconds = bench::seconds_of([&] {
                select_misses(list, "1-1 00:00:00");
                delete_checked_rows(list, "1-1 00:00:00");
            });
            // Recorded only for the printout, as a check that the deletion ran.
            left = list.size();
            return seconds;
        },
        [&] {
            return bench::seconds_of([&] {
                // Reset at the start of each round, so misses reflects one pass, not a sum over
                // rounds.
                misses = 0;
                for (const Text &t : results) {
                    const std::string_view v = t;
                    // The baseline is one scan per row for either of the two texts, without any
                    // selecting or deleting.
                    misses +=
                        (v.find(miss) != std::string_view::npos || v.find(wrong) != std::string_view::npos) ? 1 : 0;
                }
            });
        },
        5);
    std::printf("select + delete %.2f ms (%zu left), plain pass %.2f ms (%zu misses)\n", times.ours * 1e3, left,
                times.baseline * 1e3, misses);
    // ratio() is ours divided by baseline, so the figure bounds the combined work at 10 times the
    // plain pass.
    bench::print_figure("select_delete_1m_vs_pass", times.ratio(), "<=", 10);
    return 0;
}
