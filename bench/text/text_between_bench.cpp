// text_between against the C library's strstr on a 1 MiB reply whose markers sit near its end:
// the GBK-aware search may cost a little more than a plain byte search, not much more.
#include <cstdio>
#include <cstring>

#include "sample_text.h"
#include "support/figure.h"
#include "text/text_between.h"

namespace {

constexpr int kRounds = 50;
constexpr int kRepeats = 15;

// Tells the compiler that memory may have changed, so that a pure function such as strstr is
// really called in every round instead of once.
inline void clobber_memory()
{
    asm volatile("" : : : "memory");
}

} // namespace

int main()
{
    using namespace lorvane;
    constexpr std::size_t kSize = 1 << 20;
    Text subject = bench::sample_marc_text(kSize);
    subject.resize(kSize - 200);
    subject += "<a>\xC3\xFC\xD6\xD0</a><marc>" + std::string(150, 'x') + "</marc>"; // 命中
    subject.resize(kSize, ' ');

    std::size_t sink = 0;
    const double between = bench::best_seconds_of(
        [&] {
            for (int i = 0; i < kRounds; ++i) {
                clobber_memory();
                sink += text_between(subject, "<marc>", "</marc>").size();
            }
        },
        kRepeats);
    const double strstr_twice = bench::best_seconds_of(
        [&] {
            for (int i = 0; i < kRounds; ++i) {
                clobber_memory();
                const char *start = std::strstr(subject.c_str(), "<marc>");
                const char *end = start ? std::strstr(start + 6, "</marc>") : nullptr;
                sink += end ? static_cast<std::size_t>(end - start - 6) : 0;
            }
        },
        kRepeats);
    std::printf("text_between %.3f ms, strstr twice %.3f ms per 1 MiB (check %zu)\n", between / kRounds * 1e3,
                strstr_twice / kRounds * 1e3, sink);
    bench::print_figure("text_between_vs_strstr", between / strstr_twice, "<=", 3);
    return 0;
}
