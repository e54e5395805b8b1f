// The mnemonic form says everything a record holds: read back by a reader of the form, every
// record of the shared samples and records made of the bytes the form escapes give their ISO
// 2709 bytes again, byte for byte (a MARC-8 record, whose file is UTF-8, the bytes of its UTF-8
// form).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_record.h"
#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/mnemonic.h"
#include "marc/record_files.h"
#include "mnemonic_reader.h"
#include "sample_records.h"
#include "support/test_paths.h"

namespace lorvane::marc {
namespace {

// The record through the UTF-8 mnemonic file and back.
std::string through_utf8_file(const std::string &record)
{
    const std::vector<std::string_view> cells = {record};
    const auto back = hand::read_mnemonic(mnemonic_file(cells), false);
    return back && back->size() == 1 ? back->front() : "(not read back)";
}

TEST(MnemonicRoundTrip, EveryRecordOfTheSharedSamples)
{
    std::size_t records = 0;
    for (const char *file :
         {"marc/qa-catalogue_unimarc_short.bnr.1993.mrc", "marc/marc4j_chinese_mangled_multibyte.mrc"})
        for (const std::string &record : records_of(file)) {
            ++records;
            const bool marc8 = parse_record(record).record.charset == Charset::Marc8;
            EXPECT_EQ(through_utf8_file(record), marc8 ? marc8_record_to_utf8(record).value_or("") : record)
                << file << " record " << records;
        }
    if (records == 0)
        GTEST_SKIP() << "shared MARC samples not found in " << lorvane::test::shared_data("marc");
    EXPECT_EQ(records, 14u);
}

TEST(MnemonicRoundTrip, TextThatLooksLikeAnEscape)
{
    struct Case {
        const char *name;
        hand::Fields fields;
    };
    const std::vector<Case> cases = {
        {"backslash in a control field", {{"005", "a\\b c\\"}}},
        {"backslash in an indicator",
         {{"245", "\\ \x1F"
                  "aT"}}},
        {"literal escapes in data",
         {{"245", "10\x1F"
                  "aUS{dollar} 5 {1F} {lcub} {bsol} {0"}}},
        {"braces and backslashes in data",
         {{"245", "10\x1F"
                  "a{x} \\ {\x1F"
                  "b}"}}},
        {"subfield code '$'",
         {{"245", "10\x1F"
                  "$dollars\x1F"
                  "aT"}}},
        {"subfield codes '{' and '\\' and ' '",
         {{"245", "10\x1F"
                  "{x\x1F"
                  "\\y\x1F"
                  " z"}}},
        {"'$' and '{' as indicators",
         {{"245", "${\x1F"
                  "aT"}}},
        {"one indicator",
         {{"245", "1\x1F"
                  "aT"}}},
        {"text before the first subfield",
         {{"245", "10$5 {1F}\x1F"
                  "aT"}}},
        {"line breaks and control bytes",
         {{"245", "10\x1F"
                  "aa\r\nb\x01"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = hand::build("00000cam a2200000   4500", c.fields);
        EXPECT_EQ(through_utf8_file(record), record);
    }
}

TEST(MnemonicRoundTrip, GbkCharactersWhoseSecondByteIsABraceOrBackslash)
{
    // 乗 is 81 5C and 亄 is 81 7B in GBK: their second bytes are '\' and '{', and stay part of
    // the character in the record's own form.
    const std::string cheng = "\x81\x5C";
    const std::string yi = "\x81\x7B";
    const std::string record = hand::build("00000nam0 2200000   450 ", {{"001", cheng + " " + yi},
                                                                        {"200", "1 \x1F"
                                                                                "a" +
                                                                                    cheng + yi + "{\\$"}});
    const ParsedRecord parsed = parse_record(record);
    ASSERT_FALSE(parsed.damaged()) << parsed.error();
    const auto back = hand::read_mnemonic(mnemonic_text(parsed.record, Charset::Gbk) + "\r\n", true);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front(), record);
    // In UTF-8 the characters are whole too: 乗 and 亄.
    EXPECT_EQ(mnemonic_lines(parsed.record, Charset::Utf8)[1], "=001  \xE4\xB9\x97\\\xE4\xBA\x84");
}

} // namespace
} // namespace lorvane::marc
