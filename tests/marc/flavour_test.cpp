// Which format a record follows, decided as the facts a list row shows need it: a record with
// 200 and no 245 is UNIMARC whatever else it carries (many UNIMARC catalogues write an 008).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_record.h"
#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/summary.h"

namespace lorvane::marc {
namespace {

// GBK bytes, so a summary in Charset::Gbk compares equal to them.
const std::string kTitle = "\xD6\xD0\xB9\xFA";             // 中国 (GBK)
const std::string kPublisher = "\xB3\xF6\xB0\xE6\xC9\xE7"; // 出版社

// UNIMARC fields in the order 001, 008, 010, 200, 210, with or without an 008 shaped like a MARC
// 21 fixed field, to show the 008 does not decide the flavour.
hand::Fields unimarc_fields(bool with_008)
{
    hand::Fields fields = {{"001", "U1"}};
    if (with_008)
        fields.push_back({"008", "130612s2003    cc            000 0 chi d"});
    fields.push_back({"010", "  \x1F"
                             "a978-7-5000-0000-6\x1F"
                             "dCNY25.00"});
    fields.push_back({"200", "1 \x1F"
                             "a" +
                                 kTitle +
                                 "\x1F"
                                 "fAn"});
    fields.push_back({"210", "  \x1F"
                             "aBeijing\x1F"
                             "c" +
                                 kPublisher +
                                 "\x1F"
                                 "d2003"});
    return fields;
}

TEST(Flavour, TitleFieldsDecideBeforeAnythingElse)
{
    struct Case {
        const char *name;
        std::string leader;
        hand::Fields fields;
        Flavour expected;
    };
    // 200 decides UNIMARC whatever the leader's end or an 008 says, even beside a 245; MARC 21 is
    // chosen where 245 or only an 008 is present.
    const std::vector<Case> cases = {
        {"200 and 008, MARC 21 leader end", "00000nam a2200000   4500", unimarc_fields(true), Flavour::Unimarc},
        {"200 and 008, UNIMARC leader", "00000nam0 2200000   450 ", unimarc_fields(true), Flavour::Unimarc},
        {"200 without 008", "00000nam a2200000   4500", unimarc_fields(false), Flavour::Unimarc},
        {"245 and 008",
         "00000nam0 2200000   450 ",
         {{"008", "130612s2003    cc"},
          {"245", "10\x1F"
                  "aTitle"}},
         Flavour::Marc21},
        {"008 alone", "00000nam0 2200000   450 ", {{"008", "130612s2003    cc"}}, Flavour::Marc21},
        {"200 and 245, UNIMARC leader",
         "00000nam0 2200000   450 ",
         {{"200", "1 \x1F"
                  "aT"},
          {"245", "10\x1F"
                  "aT"}},
         Flavour::Unimarc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = hand::build(c.leader, c.fields);
        EXPECT_EQ(detect_flavour(parse_record(bytes).record), c.expected);
    }
}

TEST(Flavour, UnimarcRecordWithAn008ShowsTitlePublisherAndPrice)
{
    // A MARC 21 style leader over UNIMARC fields: the fields still decide.
    const std::string bytes = hand::build("00000nam a2200000   4500", unimarc_fields(true));
    const ParsedRecord parsed = parse_record(bytes);
    ASSERT_FALSE(parsed.damaged()) << parsed.error();
    const Summary summary = summarize(parsed.record, Charset::Gbk);
    EXPECT_EQ(summary.title, kTitle + " / An");
    EXPECT_EQ(summary.publication, kPublisher + ", 2003");
    EXPECT_EQ(summary.price, "CNY25.00");
    EXPECT_EQ(summary.isbn, "978-7-5000-0000-6");
}

// The reading works out the flavour and character set once; every output of the record goes by
// what it found.
TEST(RecordFacts, TheReadingWorksOutFlavourAndCharsetOnceAndOutputsUseThem)
{
    const std::string bytes = hand::build("00000nam a2200000   4500", unimarc_fields(true));
    ParsedRecord parsed = parse_record(bytes);
    EXPECT_EQ(parsed.record.flavour, Flavour::Unimarc);
    EXPECT_EQ(parsed.record.charset, Charset::Gbk);
    // Though leader byte 9 is 'a', the record is read as UNIMARC and declared_utf8 is expected
    // false.
    EXPECT_FALSE(parsed.record.declared_utf8);
    EXPECT_EQ(summarize(parsed.record, Charset::Gbk).title, kTitle + " / An");

    // Outputs do not detect again: told MARC 21 and UTF-8, they read the fields so.
    parsed.record.flavour = Flavour::Marc21;
    parsed.record.charset = Charset::Utf8;
    const Summary summary = summarize(parsed.record, Charset::Utf8);
    // Read as MARC 21, the summary looks for 245 and 020, which this record lacks, so title and
    // ISBN come out empty.
    EXPECT_EQ(summary.title, "");
    EXPECT_EQ(summary.isbn, "");
    // Index 4 is field 200, after the leader, 001, 008 and 010; its GBK title is expected to pass
    // through convert_text from UTF-8 to UTF-8, as the stored charset now says.
    EXPECT_EQ(mnemonic_lines(parsed.record, Charset::Utf8)[4],
              "=200  1\\$a" + convert_text(kTitle, Charset::Utf8, Charset::Utf8) + "$fAn");
}

} // namespace
} // namespace lorvane::marc
