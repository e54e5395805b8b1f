// A record's outputs stay in proportion to its bytes, whatever its directory says: entries that
// repeat or overlap the same data are read once, never once per entry.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hand_record.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_files.h"
#include "marc/summary.h"

namespace lorvane::marc {
namespace {

std::string tags_of(const Record &record)
{
    std::string tags;
    for (const Field &field : record.fields)
        tags += (tags.empty() ? "" : " ") + std::string(field.tag);
    return tags;
}

// Every output of `bytes` against the bound the fuzz target asserts too.
void expect_bounded(std::string_view bytes)
{
    const std::size_t bound = 32 * bytes.size() + 4096;
    const ParsedRecord parsed = parse_record(bytes);
    const std::vector<std::string_view> cells = {bytes};
    const Summary summary = summarize(parsed.record, Charset::Utf8);
    EXPECT_LE(summary.title.size() + summary.publication.size() + summary.isbn.size() + summary.price.size(), bound);
    EXPECT_LE(mnemonic_text(parsed.record, Charset::Gbk).size(), bound);
    EXPECT_LE(mnemonic_text(parsed.record, Charset::Utf8).size() + parsed.error().size(), bound); // the record view
    EXPECT_LE(mnemonic_file(cells).size(), bound);
    EXPECT_LE(marcxml_collection(cells).size(), bound);
}

// A record whose directory lists `entries` entries, all of field 200 over the same data area
// of `size` bytes.
std::string one_area_many_entries(std::size_t entries, std::size_t size)
{
    const std::string field = "1 \x1F"
                              "a" +
                              std::string(size - 5, 'x') + "\x1E";
    std::string directory;
    for (std::size_t i = 0; i < entries; ++i)
        directory += "200" + std::to_string(10000 + field.size()).substr(1) + "00000";
    const std::size_t base = 24 + directory.size() + 1;
    std::string leader = "00000nam0 2200000   450 ";
    leader.replace(0, 5, std::to_string(100000 + base + field.size() + 1).substr(1));
    leader.replace(12, 5, std::to_string(100000 + base).substr(1));
    return leader + directory + "\x1E" + field + "\x1D";
}

TEST(BoundedOutputs, EntriesThatAllPointAtOneAreaAreReadOnce)
{
    const std::string bytes = one_area_many_entries(300, 3000);
    const ParsedRecord parsed = parse_record(bytes);
    EXPECT_EQ(tags_of(parsed.record), "200");
    EXPECT_EQ(parsed.problems.size(), 1u) << parsed.error();
    EXPECT_NE(parsed.error().find("299 directory entries (the first: entry 2, field 200) start inside a field"),
              std::string::npos)
        << parsed.error();
    expect_bounded(bytes);
}

TEST(BoundedOutputs, FieldsThatReachIntoOthersAreCut)
{
    // 001, 200 (entry 2 at byte 36) and 210: 200's length is made to cover 210 as well.
    const std::string sound = hand::build("00000nam0 2200000   450 ", {{"001", "B1"},
                                                                       {"200", "1 \x1F"
                                                                               "aTitle\x1F"
                                                                               "fAuthor"},
                                                                       {"210", "  \x1F"
                                                                               "cPress\x1F"
                                                                               "d2020"}});
    struct Case {
        const char *name;
        std::string length; // 200's length in its directory entry
        const char *problem;
        const char *tags;
    };
    const std::vector<Case> cases = {
        // Its terminator is where the field ends, whatever the length says.
        {"200 covers 210 too", "0034", "field 200 (entry 2) is 34 bytes from byte 64, but its field terminator is at",
         "001 200 210"},
        {"200 runs past the record", "0999", "past the end of the record data", "001 200 210"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = sound;
        bytes.replace(36 + 3, 4, c.length);
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_EQ(tags_of(parsed.record), c.tags);
        EXPECT_NE(parsed.error().find(c.problem), std::string::npos) << parsed.error();
        const Summary summary = summarize(parsed.record, Charset::Utf8);
        EXPECT_EQ(summary.title, "Title / Author");
        EXPECT_EQ(summary.publication, "Press, 2020");
        expect_bounded(bytes);
    }
}

TEST(BoundedOutputs, AFieldWithoutTerminatorStopsWhereTheNextOneStarts)
{
    // 210 is read first (entry 1); 200, listed second, has no terminator and a length that
    // reaches into 210: it ends where 210 begins, and 210 is not read twice.
    std::string data200 = "1 \x1F"
                          "aTitle";
    std::string data210 = "  \x1F"
                          "cPress\x1E";
    std::string directory = "210" + std::to_string(10000 + data210.size()).substr(1) +
                            std::to_string(100000 + data200.size()).substr(1) + "200" +
                            std::to_string(10000 + data200.size() + data210.size()).substr(1) + "00000";
    const std::size_t base = 24 + directory.size() + 1;
    std::string leader = "00000nam0 2200000   450 ";
    leader.replace(0, 5, std::to_string(100000 + base + data200.size() + data210.size() + 1).substr(1));
    leader.replace(12, 5, std::to_string(100000 + base).substr(1));
    const std::string bytes = leader + directory + "\x1E" + data200 + data210 + "\x1D";
    const ParsedRecord parsed = parse_record(bytes);
    EXPECT_EQ(tags_of(parsed.record), "210 200");
    EXPECT_NE(parsed.error().find("1 fields (the first: field 200, entry 2) reach into a field read before"),
              std::string::npos)
        << parsed.error();
    EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title, "Title");
    EXPECT_EQ(summarize(parsed.record, Charset::Utf8).publication, "Press");
}

} // namespace
} // namespace lorvane::marc
