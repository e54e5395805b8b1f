// MARC-8 in the record layer: texts decoded by YAZ (marks after their letter in UTF-8, composed
// in GBK), which records are read as MARC-8 and which stay GBK or UTF-8, the summary of MARC-8
// values, and whole records converted to UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_record.h"
#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/record_charset.h"
#include "marc/record_files.h"
#include "marc/summary.h"
#include "sample_records.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::marc {
namespace {

using hand::build;
using hand::Fields;

// MARC 21, leader/09 blank: MARC-8 by its declaration.
constexpr const char *kMarc8Leader = "00000cam  2200000   4500";
const std::string kYinYiqing = "\x1B$1!0>!0!!Ga\x1B(B"; // 尹一淸 in EACC
// This is the UTF-8 that kYinYiqing decodes to. Summaries and converted records are compared
// against it.
const std::string kYinYiqingUtf8 = "\xE5\xB0\xB9\xE4\xB8\x80\xE6\xB7\xB8";
// U+FFFD in UTF-8: the cases below expect it wherever a byte or sequence cannot be decoded, while
// the GBK form shows '?' there.
const std::string kReplacement = "\xEF\xBF\xBD";

// Each test in this fixture runs after initialise_marc8, which sets up YAZ's MARC-8 tables for the
// decoder and for convert_text.
class Marc8 : public ::testing::Test {
protected:
    void SetUp() override { initialise_marc8(); }
};

// The same MARC-8 bytes are converted to UTF-8 and to GBK. In UTF-8 a combining mark follows its
// letter, while GBK composes letter and mark where it has that character and writes '?' otherwise.
// In the unknown-set case, the five bytes of "\x1B(Xab" each become one U+FFFD (or '?'), and
// "\x1B(B" switches back so "c" comes through.
TEST_F(Marc8, TextsDecodeThroughYaz)
{
    struct Case {
        const char *name;
        std::string marc8;
        std::string utf8;
        std::string gbk;
    };
    const std::vector<Case> cases = {
        {"a mark before its letter, after it in Unicode, composed in GBK",
         "Caf\xE2"
         "e",
         "Cafe\xCC\x81", "Caf\xA8\xA6"},
        {"two marks",
         "M\xE8uller et Jos\xE2"
         "e",
         "Mu\xCC\x88ller et Jose\xCC\x81", "M\xA8\xB9ller et Jos\xA8\xA6"},
        {"a ligature's two halves make one mark", "\xEBt\xECs", "t\xCD\xA1s", "t?s"},
        {"a special letter GBK lacks", "\xA5gir", "\xC3\x86gir", "?gir"},
        {"EACC between escapes", kYinYiqing + ".", kYinYiqingUtf8 + ".", "\xD2\xFC\xD2\xBB\x9C\x5B."},
        {"Greek by the short escapes", "\x1Bgabc\x1Bs.", "\xCE\xB1\xCE\xB2\xCE\xB3.", "\xA6\xC1\xA6\xC2\xA6\xC3."},
        {"printable ASCII as it stands", "ISBN 7-88408-562-3 {$}", "ISBN 7-88408-562-3 {$}", "ISBN 7-88408-562-3 {$}"},
        {"a set YAZ does not know: each byte until the next escape", "\x1B(Xab\x1B(Bc",
         kReplacement + kReplacement + kReplacement + kReplacement + kReplacement + "c", "?????c"},
        {"a mark with no letter at the end", "ab\xE2", "ab" + kReplacement, "ab?"},
        {"an escape cut off at the end", "ab\x1B(", "ab" + kReplacement, "ab?"},
        {"empty", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert_text(c.marc8, Charset::Marc8, Charset::Utf8), c.utf8);
        EXPECT_EQ(convert_text(c.marc8, Charset::Marc8, Charset::Gbk), c.gbk);
    }
}

// decode returns true only for a clean text. The first text holds a mark with its letter and then
// EACC; the next two hold an unknown set and a trailing mark.
TEST_F(Marc8, DecoderSaysWhereTheTextIsNotClean)
{
    Marc8Decoder decoder;
    Text out;
    EXPECT_TRUE(decoder.decode("Caf\xE2"
                               "e " +
                                   kYinYiqing,
                               out));
    EXPECT_FALSE(decoder.decode("\x1B(Xab", out));
    EXPECT_FALSE(decoder.decode("ab\xE2", out));
    // Each text starts in the default sets, whatever the one before left.
    out.clear();
    // This text switches to EACC and never switches back.
    EXPECT_TRUE(decoder.decode("\x1B$1!0>", out));
    out.clear();
    // The plain ASCII result shows that this decode started from the default sets again, not in
    // the EACC the text before left open.
    EXPECT_TRUE(decoder.decode("!0>", out));
    EXPECT_EQ(out, "!0>");
    // knows tells whether an escape sequence names a set the tables hold. "\x1B(X" is the unknown
    // set the cases above use.
    EXPECT_TRUE(marc8_sets().knows("\x1B$1"));
    EXPECT_TRUE(marc8_sets().knows("\x1B(B"));
    EXPECT_TRUE(marc8_sets().knows("\x1B)!E"));
    EXPECT_FALSE(marc8_sets().knows("\x1B(X"));
}

// A leader declaring MARC-8 is not enough. By these cases, MARC-8 is chosen only when marks or
// escapes decode cleanly and the bytes read as neither GBK Chinese nor UTF-8. A text that does not
// decode cleanly, or a record not declared MARC-8, is decided as if MARC-8 did not exist. Plain
// ASCII then comes out as GBK.
TEST_F(Marc8, WhichRecordsReadAsMarc8)
{
    struct Case {
        const char *name;
        std::string leader;
        Fields fields;
        Charset expected;
    };
    // Most cases use a record with an 001 and a 245 whose $a holds the text under test. The others
    // spell out their own fields.
    const auto title = [](const std::string &text) {
        return Fields{{"001", "B1"},
                      {"245", "10\x1F"
                              "a" +
                                  text}};
    };
    const std::vector<Case> cases = {
        // MARC-8 wins.
        {"ANSEL marks whose bytes also read as GBK", kMarc8Leader,
         title("M\xE8uller et Jos\xE2"
               "e"),
         Charset::Marc8},
        {"a ligature and a soft sign", kMarc8Leader, title("Izdatel\xA7stvo \xEBt\xECsentr"), Charset::Marc8},
        {"stacked marks beside single ones", kMarc8Leader, title("Vi\xF2\xE3\x65t Nam : l\xE2\x61"), Charset::Marc8},
        {"EACC escapes in ASCII bytes", kMarc8Leader, title(kYinYiqing + "."), Charset::Marc8},
        {"EACC escapes and ANSEL marks", kMarc8Leader,
         title(kYinYiqing + " / Jos\xE2"
                            "e"),
         Charset::Marc8},
        // GBK stays GBK.
        {"a Chinese word (中文)", kMarc8Leader,
         title("\xD6\xD0\xCE\xC4 / Jos\xE2"
               "e"),
         Charset::Gbk},
        {"full-width punctuation only", kMarc8Leader, title("Jean\xA1\xA4Paul Sartre"), Charset::Gbk},
        {"a lone Chinese character", kMarc8Leader, title("2003\xC4\xEA"), Charset::Gbk},
        // UTF-8 stays UTF-8.
        {"valid UTF-8", kMarc8Leader, title("Caf\xC3\xA9"), Charset::Utf8},
        {"UTF-8 with a broken byte", kMarc8Leader, title("\xE2\x80\x94 Caf\xC3\xA9 x\xA5"), Charset::Utf8},
        // Not clean MARC-8: decided as without it.
        {"a mark at the end of a subfield", kMarc8Leader, title("Caf\xE2"), Charset::Gbk},
        {"a set YAZ does not know", kMarc8Leader, title("\x1B(Xabc"), Charset::Gbk},
        {"an escape cut off by the end of its subfield",
         kMarc8Leader,
         {{"245", "10\x1F"
                  "aabc\x1B(\x1F"
                  "bB"}},
         Charset::Gbk},
        {"a non-ASCII byte in an indicator",
         kMarc8Leader,
         {{"245", "\xE2"
                  "0\x1F"
                  "aJos\xE2"
                  "e"}},
         Charset::Gbk},
        // Not declared MARC-8.
        {"MARC 21 declaring UTF-8", "00000cam a2200000   4500",
         title(kYinYiqing + " Jos\xE2"
                            "e"),
         Charset::Gbk},
        {"UNIMARC",
         "00000nam0 2200000   450 ",
         {{"200", "1 \x1F"
                  "a" +
                      kYinYiqing +
                      " Jos\xE2"
                      "e"}},
         Charset::Gbk},
        {"ASCII without escapes", kMarc8Leader, title("Wheels are rolling"), Charset::Gbk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // build fills in the leader's length and base address, so the cases give only the other
        // leader positions.
        const std::string bytes = build(c.leader, c.fields);
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_EQ(parsed.record.charset, c.expected);
        // Field by field, as without the reader's one run over the data area: the same answer.
        EXPECT_EQ(choose_charset(parsed.record, detect_flavour(parsed.record)).charset, c.expected);
    }
}

TEST_F(Marc8, EscapesAreFoundInFieldsOutOfDataOrder)
{
    // The directory lists 245 (whose data comes second) before 001: no single run over the area.
    std::string record = build(kMarc8Leader, {{"001", "B1"},
                                              {"245", "10\x1F"
                                                      "a" +
                                                          kYinYiqing}});
    // The two 12-byte directory entries start at offsets 24 and 36. Swapping them keeps each
    // entry's length and offset, so the data area is unchanged while 245 is listed first.
    const std::string first_entry = record.substr(24, 12);
    record.replace(24, 12, record.substr(36, 12));
    record.replace(36, 12, first_entry);
    const ParsedRecord parsed = parse_record(record);
    ASSERT_FALSE(parsed.damaged()) << parsed.error();
    // This checks that the swap took effect: the parsed fields follow the directory's order.
    ASSERT_EQ(parsed.record.fields[0].tag, "245");
    EXPECT_EQ(parsed.record.charset, Charset::Marc8);
    // The title reaches the expected UTF-8 only if the record was read as MARC-8 and its EACC
    // decoded.
    EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title, kYinYiqingUtf8);
}

TEST_F(Marc8, SummaryDecodesEachValueBeforeItsPunctuationGoes)
{
    // 长春电影制片厂 in EACC with no return to ASCII: its last character is the bytes "'=,",
    // which the ISBD punctuation a value ends with would otherwise lose.
    const std::string changchun = "\x1B$1'^L!C%'_U!=Y'Wl!JG'=,";
    const std::string changchun_utf8 =
        "\xE9\x95\xBF\xE6\x98\xA5\xE7\x94\xB5\xE5\xBD\xB1\xE5\x88\xB6\xE7\x89\x87\xE5\x8E\x82";
    // Both the 245 $c and the 260 $b end in the same unterminated EACC run, so the title and the
    // publication each face the trailing-punctuation case.
    const std::string bytes = build(kMarc8Leader, {{"245", "10\x1F"
                                                           "a" +
                                                               kYinYiqing +
                                                               " /\x1F"
                                                               "c" +
                                                               changchun},
                                                   {"260", "  \x1F"
                                                           "b" +
                                                               changchun +
                                                               "\x1F"
                                                               "c2003"}});
    const ParsedRecord parsed = parse_record(bytes);
    ASSERT_EQ(parsed.record.charset, Charset::Marc8);
    const Summary summary = summarize(parsed.record, Charset::Utf8);
    // The title joins $a and $c with " / ", and the publication joins $b and $c with ", ", all
    // after decoding.
    EXPECT_EQ(summary.title, kYinYiqingUtf8 + " / " + changchun_utf8);
    EXPECT_EQ(summary.publication, changchun_utf8 + ", 2003");
    // The GBK title equals the UTF-8 title passed through utf8_to_gbk, so the GBK summary also
    // decodes MARC-8 first.
    EXPECT_EQ(summarize(parsed.record, Charset::Gbk).title, utf8_to_gbk(summary.title));
}

// The converted record must equal one built by hand from the decoded texts under a leader with 'a'
// at position 9. Conversion therefore rewrites leader/09 and recomputes the length, base address
// and directory entries for the longer data.
TEST_F(Marc8, RecordConvertedWholeToUtf8)
{
    const std::string marc8 = build(kMarc8Leader, {{"001", "B1"},
                                                   {"245", "10\x1F"
                                                           "aCaf\xE2"
                                                           "e /\x1F"
                                                           "c" +
                                                               kYinYiqing + "."}});
    const std::optional<std::string> utf8 = marc8_record_to_utf8(marc8);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, build("00000cam a2200000   4500", {{"001", "B1"},
                                                        {"245", "10\x1F"
                                                                "aCafe\xCC\x81 /\x1F"
                                                                "c" +
                                                                    kYinYiqingUtf8 + "."}}));
    // Read back, the result is undamaged and takes UTF-8 from its leader.
    const ParsedRecord read = parse_record(*utf8);
    EXPECT_FALSE(read.damaged()) << read.error();
    EXPECT_EQ(read.record.charset, Charset::Utf8);
}

TEST_F(Marc8, RecordsThatCannotBeConverted)
{
    // 3000 such bytes become 9000 in UTF-8, which fits the four-digit field length of a directory
    // entry. 3500 become 10,500, which does not fit. Twelve 9,000-byte fields pass the five-digit
    // record length.
    const std::string euros_3000(3000, '\xC8'); // € is three bytes of UTF-8
    const std::string euros_3500(3500, '\xC8');
    // This record converts when whole. The "cut short" case removes its last five bytes.
    std::string sound = build(kMarc8Leader, {{"245", "10\x1F"
                                                     "aCaf\xE2"
                                                     "e"}});
    Fields twelve_fields;
    for (int i = 0; i < 12; ++i)
        twelve_fields.push_back({"500", "  \x1F"
                                        "a" +
                                            euros_3000});
    struct Case {
        const char *name;
        std::string record;
        bool converted;
    };
    const std::vector<Case> cases = {
        {"a field of 9,000 bytes in UTF-8",
         build(kMarc8Leader, {{"500", "  \x1F"
                                      "a" +
                                          euros_3000}}),
         true},
        {"a field of 10,500 bytes in UTF-8",
         build(kMarc8Leader, {{"500", "  \x1F"
                                      "a" +
                                          euros_3500}}),
         false},
        {"a record of 108,000 bytes in UTF-8", build(kMarc8Leader, twelve_fields), false},
        {"cut short", sound.substr(0, sound.size() - 5), false},
        {"no record at all", "", false},
        {"text before a field's first subfield",
         build(kMarc8Leader, {{"245", "10Caf\xE2"
                                      "e"}}),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only success or failure is checked here; the converted bytes are checked in other tests.
        EXPECT_EQ(marc8_record_to_utf8(c.record).has_value(), c.converted);
    }
}

// This fixture has the same set-up plus the four variants of the shared sample. Without the shared
// data, the tests skip rather than fail.
class Marc8Samples : public Marc8 {
protected:
    void SetUp() override
    {
        Marc8::SetUp();
        records_ = records_of("marc/marc4j_chinese_mangled_multibyte.mrc");
        if (records_.size() != 4)
            GTEST_SKIP() << "shared MARC samples not found in " << test::shared_data("marc");
    }

    std::vector<std::string> records_;
};

TEST_F(Marc8Samples, EachVariantReadsInItsCharacterSet)
{
    // 0: EACC damaged (no return to ASCII, bytes lost), 1: EACC, 2: numeric character
    // references (ASCII, which reads alike in every set), 3: UTF-8.
    const std::vector<Charset> expected = {Charset::Marc8, Charset::Marc8, Charset::Gbk, Charset::Utf8};
    for (std::size_t i = 0; i < records_.size(); ++i)
        EXPECT_EQ(parse_record(records_[i]).record.charset, expected[i]) << "variant " << i;
}

TEST_F(Marc8Samples, EaccVariantConvertsToTheUtf8VariantByteForByte)
{
    // The whole converted record, including leader, directory and lengths, matches the UTF-8
    // variant byte for byte.
    EXPECT_EQ(marc8_record_to_utf8(records_[1]), records_[3]);
}

TEST_F(Marc8Samples, DamagedVariantConvertsToTheTextsItDecodesTo)
{
    const ParsedRecord original = parse_record(records_[0]);
    // The damaged variant's texts decode (not cleanly), and the record still converts.
    const std::optional<std::string> converted = marc8_record_to_utf8(records_[0]);
    ASSERT_TRUE(converted.has_value());
    const ParsedRecord read = parse_record(*converted);
    ASSERT_FALSE(read.damaged()) << read.error();
    // Position 9 says UTF-8, and the leader's first five digits equal the converted size, so the
    // length was recomputed.
    EXPECT_EQ(read.record.leader[9], 'a');
    EXPECT_EQ(std::stoul(std::string(read.record.leader.substr(0, 5))), converted->size());
    ASSERT_EQ(read.record.fields.size(), original.record.fields.size());
    ASSERT_EQ(read.record.all_subfields.size(), original.record.all_subfields.size());
    for (std::size_t i = 0; i < read.record.fields.size(); ++i) {
        EXPECT_EQ(read.record.fields[i].tag, original.record.fields[i].tag);
        EXPECT_EQ(read.record.fields[i].indicators, original.record.fields[i].indicators);
        // Only control fields are compared by their data. Data fields are compared through
        // all_subfields below, subfield by subfield in record order.
        if (read.record.fields[i].control) {
            EXPECT_EQ(read.record.fields[i].data,
                      convert_text(original.record.fields[i].data, Charset::Marc8, Charset::Utf8));
        }
    }
    for (std::size_t i = 0; i < read.record.all_subfields.size(); ++i) {
        EXPECT_EQ(read.record.all_subfields[i].code, original.record.all_subfields[i].code);
        // Each value equals that value decoded alone, which holds because every text is decoded
        // from the default sets.
        EXPECT_EQ(read.record.all_subfields[i].value,
                  convert_text(original.record.all_subfields[i].value, Charset::Marc8, Charset::Utf8))
            << "subfield " << i;
    }
}

TEST_F(Marc8Samples, MnemonicFileOfADamagedMarc8RecordSaysUtf8)
{
    // Cut short, the record is not converted: its lines are the texts as read, decoded, under a
    // leader whose position 9 says UTF-8 as the file's text is.
    const std::string cut = records_[1].substr(0, records_[1].size() - 1);
    const std::vector<std::string_view> cells = {cut};
    const Text file = mnemonic_file(cells);
    // In the leader line, the backslash is leader/08 shown as a blank, and the 'a' after it is
    // leader/09.
    EXPECT_EQ(file.substr(0, 23), "=LDR  03415cgm\\a2200745");
    // The line ends in CRLF, as every line of the mnemonic file does.
    EXPECT_NE(file.find("=700  1\\$6880-07$aYin, Yiqing,$d1926-\r\n"), Text::npos);
    EXPECT_NE(file.find("$a" + kYinYiqingUtf8 + ".\r\n"), Text::npos);
}

} // namespace
} // namespace lorvane::marc
