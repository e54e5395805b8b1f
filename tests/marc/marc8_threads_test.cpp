// MARC-8 read on several threads at once, as the query engine's lookups read records: after
// YAZ's set-up on the main thread, each reading opens converters of its own, and every thread
// gets what one thread alone gets (the ThreadSanitizer build checks the rest).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/mnemonic.h"
#include "marc/summary.h"
#include "sample_records.h"
#include "support/test_paths.h"

namespace lorvane::marc {
namespace {

// What a lookup and the exports make of a record.
std::string everything_shown(const std::string &bytes)
{
    const ParsedRecord parsed = parse_record(bytes);
    std::string shown = summarize(parsed.record, Charset::Gbk).title;
    shown += mnemonic_text(parsed.record, Charset::Utf8);
    shown += marc8_record_to_utf8(bytes).value_or("(not converted)");
    return shown;
}

TEST(Marc8Threads, RecordsReadOnSeveralThreadsAtOnce)
{
    initialise_marc8();
    const std::vector<std::string> records = records_of("marc/marc4j_chinese_mangled_multibyte.mrc");
    if (records.empty())
        GTEST_SKIP() << "shared MARC samples not found in " << test::shared_data("marc");
    std::vector<std::string> expected;
    for (const std::string &record : records)
        expected.push_back(everything_shown(record));

    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < records.size(); ++i)
                    mismatches[static_cast<std::size_t>(t)] += everything_shown(records[i]) != expected[i];
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

} // namespace
} // namespace lorvane::marc
