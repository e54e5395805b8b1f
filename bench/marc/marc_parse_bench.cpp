// Reading records of the shared MARC samples, repeated to 100 MB, fully (leader, directory,
// fields, indicators, subfields) against a plain memchr scan for the subfield delimiters of the
// same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/iso2709_reader.h"
#include "support/figure.h"

using namespace lorvane;

namespace {

// The buffer grows by whole passes over the samples until it holds at least this many bytes, so it
// may end somewhat larger; the MB figure uses the real size.
constexpr std::size_t kTotalBytes = 100'000'000;
// Each side is timed this many times and its best time kept, while parts and delimiters add up
// over every repeat and are divided by this count when printed, giving one pass's totals.
constexpr int kRepeats = 5;

// The environment variable wins only when it is set and non-empty; otherwise the default built
// into the program is used, and the samples sit in its "marc" subfolder.
std::filesystem::path samples_folder()
{
    const char *moved = std::getenv("LORVANE_SHARED_DATA");
    return std::filesystem::path(moved && *moved ? moved : LORVANE_SHARED_DATA_DEFAULT) / "marc";
}

// A file whose size cannot be read gives an empty string, from which add_records takes no records,
// so a missing sample simply adds nothing.
std::string read_file(const std::filesystem::path &path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The records of a file, each through its record terminator.
void add_records(const std::string &file, std::vector<std::string> &records)
{
    // Each record keeps its terminator, and bytes after the last terminator are dropped: with ']'
    // as terminator, "AB]CD]E" gives "AB]" and "CD]".
    std::size_t start = 0;
    for (std::size_t end = file.find(marc::kRecordTerminator); end != std::string::npos;
         end = file.find(marc::kRecordTerminator, start)) {
        records.push_back(file.substr(start, end + 1 - start));
        start = end + 1;
    }
}

} // namespace

int main()
{
    const std::filesystem::path folder = samples_folder();
    std::vector<std::string> samples;
    for (const char *name : {"marc4j_chinese_mangled_multibyte.mrc", "qa-catalogue_unimarc_short.bnr.1993.mrc"})
        add_records(read_file(folder / name), samples);
    // With no records from either file, the program reports the folder and still exits 0,
    // measuring nothing.
    if (samples.empty()) {
        std::printf("marc: the shared MARC samples are not in %s; nothing measured\n", folder.c_str());
        return 0;
    }

    // One buffer, as a list's cells would hold them, and where each record starts.
    std::string bytes;
    // Appending may still move the buffer, so only offsets are kept while it grows, and the views
    // are made afterwards, once the bytes no longer move.
    bytes.reserve(kTotalBytes + 4096);
    std::vector<std::string_view> records;
    std::vector<std::size_t> offsets;
    while (bytes.size() < kTotalBytes)
        for (const std::string &record : samples) {
            offsets.push_back(bytes.size());
            bytes += record;
        }
    // The closing offset lets record i run from offsets[i] to offsets[i + 1], the last one
    // included.
    offsets.push_back(bytes.size());
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
        records.emplace_back(bytes.data() + offsets[i], offsets[i + 1] - offsets[i]);

    std::size_t parts = 0;
    std::size_t damaged = 0;
    // One ParsedRecord is handed to every call, and parse_record fills it in place each time.
    marc::ParsedRecord parsed;
    // Both bests start huge, so the first measured time always replaces them.
    double ours = 1e30;
    double baseline = 1e30;
    std::size_t delimiters = 0;
    for (int r = 0; r < kRepeats; ++r) {
        ours = std::min(ours, bench::seconds_of([&] {
                            for (const std::string_view record : records) {
                                marc::parse_record(record, parsed);
                                parts += parsed.record.fields.size() + parsed.record.all_subfields.size();
                                damaged += parsed.damaged();
                            }
                        }));
        baseline = std::min(baseline, bench::seconds_of([&] {
                                const char *at = bytes.data();
                                const char *const end = at + bytes.size();
                                // This counts every delimiter byte in the buffer wherever it
                                // falls, restarting one past each hit until memchr finds none in
                                // the rest.
                                while (const void *found = std::memchr(at, marc::kSubfieldDelimiter,
                                                                       static_cast<std::size_t>(end - at))) {
                                    ++delimiters;
                                    at = static_cast<const char *>(found) + 1;
                                }
                            }));
    }
    // A single damaged read, in any repeat, fails the run before any figure is printed.
    if (damaged != 0) {
        std::fprintf(stderr, "marc: %zu records read as damaged\n", damaged);
        return 1;
    }
    const double megabytes = static_cast<double>(bytes.size()) / 1e6;
    std::printf("%zu records (%.1f MB): read fully in %.1f ms (%zu fields and subfields), memchr scan %.1f ms (%zu "
                "delimiters)\n",
                records.size(), megabytes, ours * 1e3, parts / kRepeats, baseline * 1e3, delimiters / kRepeats);
    // Decimal megabytes over the best time: 100 MB read in 0.4 s gives 250, which passes the 200
    // bound.
    bench::print_figure("marc_parse_mb_s", megabytes / ours, ">=", 200);
    // Full reading may take at most four times as long as the bare delimiter scan of the same
    // bytes.
    bench::print_figure("marc_parse_vs_memchr", ours / baseline, "<=", 4);
    return 0;
}
