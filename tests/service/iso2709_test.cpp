/*
 * Builds one three-field record with RecordBuilder and checks its bytes exactly, then runs
 * read_fields, subfield_values and split_records over it and over copies damaged at fixed offsets.
 * The offsets follow the layout spelled out in the first test: a 24-byte leader, 12-byte directory
 * entries from byte 24, and field data from base address 61.
 */
#include <gtest/gtest.h>

#include "service/iso2709.h"

namespace lorvane::service::iso2709 {
namespace {

Bytes sample_record()
{
    // The leader's length and base address are given as zeros; build writes the real ones, 00110
    // and 00061 in the expected bytes.
    RecordBuilder builder("00000nam0 2200000   450 ");
    builder.add_control_field("001", "ID1");
    builder.add_data_field("010", "  ", {{'a', "978-7-5000-0000-6"}, {'d', "CNY20.00"}});
    builder.add_data_field("200", "1 ", {{'a', "\xD6\xD0\xB9\xFA"}, {'f', "x"}}); // 中国
    return builder.build();
}

TEST(RecordBuilder, LaysOutLeaderDirectoryAndTerminators)
{
    // Each directory entry is a tag, a four-digit length and a five-digit start counted from the
    // base: "010003200004" is tag 010, 32 bytes, starting 4 bytes after the base, right after
    // "ID1" and its field terminator.
    const Bytes record = sample_record();
    // leader 24 + directory 3 * 12 + terminator = base 61; fields 4 + 32 + 12 bytes, + 1.
    const std::string expected = std::string("00110nam0 2200061   450 ") + "001000400000" + "010003200004" +
                                 "200001200036" + "\x1E" + "ID1\x1E" +
                                 "  \x1F"
                                 "a978-7-5000-0000-6\x1F"
                                 "dCNY20.00\x1E" +
                                 "1 \x1F"
                                 "a\xD6\xD0\xB9\xFA\x1F"
                                 "fx\x1E" +
                                 "\x1D";
    EXPECT_EQ(record, expected);
}

TEST(ReadFields, FindsEveryFieldThroughTheDirectory)
{
    const Bytes record = sample_record();
    const auto fields = read_fields(record);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].tag, "001");
    EXPECT_EQ(fields[0].data, "ID1");
    EXPECT_EQ(fields[1].tag, "010");
    EXPECT_EQ(subfield_values(fields[1].data, 'a'), std::vector<std::string_view>{"978-7-5000-0000-6"});
    EXPECT_EQ(subfield_values(fields[2].data, 'f'), std::vector<std::string_view>{"x"});
}

TEST(ReadFields, SkipsEntriesThatPointOutsideTheRecord)
{
    Bytes record = sample_record();
    // 24 + 12 + 3 skips the leader, the whole 001 entry and the tag of the 010 entry, landing on
    // its length digits; only that entry is dropped, and its neighbours are still read.
    record.replace(24 + 12 + 3, 4, "9999"); // the 010 entry claims 9999 bytes
    const auto fields = read_fields(record);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].tag, "001");
    EXPECT_EQ(fields[1].tag, "200");
}

TEST(ReadFields, UnreadableLeaderOrDirectoryGivesNoFields)
{
    Bytes bad_base = sample_record();
    // Bytes 12 to 16 of the leader hold the base address; "0x061" is not all digits, so no field
    // can be located.
    bad_base.replace(12, 5, "0x061");
    EXPECT_TRUE(read_fields(bad_base).empty());
    EXPECT_TRUE(read_fields("short").empty());
    Bytes garbled_directory = sample_record();
    // The 36 bytes cover all three directory entries.
    garbled_directory.replace(24, 36, std::string(36, '?'));
    EXPECT_TRUE(read_fields(garbled_directory).empty());
}

TEST(SubfieldValues, ReturnsEveryOccurrenceInOrder)
{
    const std::string data = "  \x1F"
                             "aone\x1F"
                             "bx\x1F"
                             "atwo\x1F"
                             "a";
    // The final bare 'a' code gives an empty third value, so an empty subfield is kept rather than
    // skipped.
    EXPECT_EQ(subfield_values(data, 'a'), (std::vector<std::string_view>{"one", "two", ""}));
    EXPECT_TRUE(subfield_values(data, 'z').empty());
}

TEST(SplitRecords, UsesTheLeaderLengthAndFallsBackToTheTerminator)
{
    const Bytes good = sample_record();
    Bytes wrong_length = sample_record();
    // A declared length of 50 does not land on a record terminator, so the split falls back to the
    // next terminator and keeps the whole copy; the "\r\n" between records is dropped, and the
    // tail without a terminator still becomes the last record.
    wrong_length.replace(0, 5, "00050"); // does not end on a terminator
    const Bytes tail = "no terminator at the end";
    const Bytes file = good + "\r\n" + wrong_length + good + tail;
    const auto records = split_records(file);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], good);
    EXPECT_EQ(records[1], wrong_length);
    EXPECT_EQ(records[2], good);
    EXPECT_EQ(records[3], tail);
}

TEST(SplitRecords, LeaderLengthKeepsATerminatorInsideTheDataTogether)
{
    Bytes record = sample_record();
    // Byte 62 is one past base address 61, inside "ID1"; split by terminator alone, each copy
    // would break in two.
    record[62] = '\x1D'; // inside the 001 field: the declared length still ends on the terminator
    const Bytes file = record + record;
    const auto records = split_records(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], record);
}

TEST(SplitRecords, EmptyInputGivesNoRecords)
{
    EXPECT_TRUE(split_records("").empty());
    // Line-break bytes and the 0x1A byte alone make no record.
    EXPECT_TRUE(split_records("\r\n\x1A").empty());
}

} // namespace
} // namespace lorvane::service::iso2709
