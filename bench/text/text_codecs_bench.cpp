// Throughput of the text codecs on realistic input, in MB (10^6 bytes) of input per second:
// percent_decode on form text (GBK converted to UTF-8, then escaped), base64_decode on MIME-style
// Base64 (CR LF every 76 characters), gbk_to_utf8 on MARC-like records. glibc iconv converting
// the same GBK text is printed beside the last for comparison.
#include <cstdio>
#include <iconv.h>

#include "sample_text.h"
#include "support/figure.h"
#include "text/base64.h"
#include "text/encoding.h"
#include "text/percent_codec.h"

namespace {

using lorvane::Text;

constexpr int kRepeats = 15;

double megabytes_per_second(std::size_t bytes, double seconds)
{
    return static_cast<double>(bytes) / 1e6 / seconds;
}

Text with_line_breaks(const Text &base64)
{
    Text out;
    out.reserve(base64.size() + base64.size() / 38 + 2);
    for (std::size_t pos = 0; pos < base64.size(); pos += 76) {
        out.append(base64, pos, 76);
        out += "\r\n";
    }
    return out;
}

std::size_t iconv_gbk_to_utf8(const Text &gbk, Text &out)
{
    iconv_t cd = iconv_open("UTF-8", "CP936");
    char *in = const_cast<char *>(gbk.data());
    std::size_t in_left = gbk.size();
    char *write = out.data();
    std::size_t out_left = out.size();
    iconv(cd, &in, &in_left, &write, &out_left);
    iconv_close(cd);
    return out.size() - out_left;
}

} // namespace

int main()
{
    using namespace lorvane;
    const Text sample = bench::sample_marc_text(4 << 20);
    std::size_t sink = 0;

    const Text escaped = percent_encode(sample, true, true);
    const double decode_seconds = bench::best_seconds_of([&] { sink += percent_decode(escaped).size(); }, kRepeats);
    bench::print_figure("percent_decode_mb_s", megabytes_per_second(escaped.size(), decode_seconds), ">=", 200);

    const Text base64 = with_line_breaks(base64_encode(sample));
    const double base64_seconds = bench::best_seconds_of([&] { sink += base64_decode(base64).size(); }, kRepeats);
    bench::print_figure("base64_decode_mb_s", megabytes_per_second(base64.size(), base64_seconds), ">=", 200);

    const double utf8_seconds = bench::best_seconds_of([&] { sink += gbk_to_utf8(sample).size(); }, kRepeats);
    Text iconv_out(sample.size() * 2, '\0');
    const double iconv_seconds =
        bench::best_seconds_of([&] { sink += iconv_gbk_to_utf8(sample, iconv_out); }, kRepeats);
    std::printf("glibc iconv CP936 to UTF-8: %.1f MB/s (check %zu)\n",
                megabytes_per_second(sample.size(), iconv_seconds), sink);
    bench::print_figure("gbk_to_utf8_mb_s", megabytes_per_second(sample.size(), utf8_seconds), ">=", 200);
    return 0;
}
