// Damaged records: whatever the leader and directory still describe is read, each problem is
// named, and nothing outside the given bytes is touched (the ASan build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hand_record.h"
#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"
#include "marc/summary.h"

namespace lorvane::marc {
namespace {

using hand::build;
using hand::Fields;

// Raw GBK bytes, two per character, so a summary asked for in Charset::Gbk compares equal to them
// directly, while one asked for in UTF-8 must come out converted.
const std::string kZhongGuo = "\xD6\xD0\xB9\xFA";          // 中国
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";          // 张三
const std::string kPublisher = "\xB3\xF6\xB0\xE6\xC9\xE7"; // 出版社

// CNMARC-like, GBK text: 001, 010, 200, 210. Entries start at bytes 24, 36, 48, 60.
std::string sound_record()
{
    // Build fills in the zeros of the record length (bytes 0 to 4) and base address (bytes 12 to
    // 16), as the =LDR line in the Mnemonic test shows; four 12-byte entries end the directory at
    // byte 71, so its terminator is at 72 and field data starts at 73.
    return build("00000nam0 2200000   450 ", {{"001", "B1"},
                                              {"010", "  \x1F"
                                                      "a978-7-5000-0000-6\x1F"
                                                      "dCNY20.00"},
                                              {"200", "1 \x1F"
                                                      "a" +
                                                          kZhongGuo +
                                                          "\x1F"
                                                          "f" +
                                                          kZhangSan},
                                              {"210", "  \x1F"
                                                      "c" +
                                                          kPublisher +
                                                          "\x1F"
                                                          "d2020"}});
}

// Joins tags in the order the fields were read, one space apart, so a record with no fields gives
// the empty string the cases use for "nothing read".
std::string tags_of(const Record &record)
{
    std::string tags;
    for (const Field &field : record.fields)
        tags += (tags.empty() ? "" : " ") + std::string(field.tag);
    return tags;
}

// Takes the bytes by value so each case damages its own copy of the sound record, and overwrites
// with.size() bytes from `at`; for example replaced(sound, 0, "00999") rewrites the five-digit
// record length.
std::string replaced(std::string bytes, std::size_t at, std::string_view with)
{
    return bytes.replace(at, with.size(), with);
}

// Bytes are built only when the case runs, inside its SCOPED_TRACE, and problem only has to occur
// somewhere in the error text.
struct DamageCase {
    const char *name;
    std::function<std::string()> bytes;
    const char *problem; // a part of the error text
    const char *tags;    // the fields still read
};

TEST(DamagedRecords, ReadWhatCanBeReadAndNameTheProblem)
{
    const std::string sound = sound_record();
    // One past the first field terminator, which closes the directory: 24 + 4 × 12 + 1 = 73 in the
    // sound record.
    const std::size_t field_data = sound.find('\x1E') + 1; // the base address
    // Offsets count from an entry's start: +3 is its four-digit length and +7 its five-digit start
    // position; entry 2 (byte 36) is 010 and entry 3 (byte 48) is 200.
    const std::vector<DamageCase> cases = {
        {"cut short inside the last field", [&] { return sound.substr(0, sound.size() - 8); }, "no record terminator",
         "001 010 200 210"},
        {"cut inside the leader", [&] { return sound.substr(0, 10); }, "fewer than its 24-byte leader", ""},
        {"empty", [] { return std::string(); }, "the record is empty", ""},
        {"record length too large", [&] { return replaced(sound, 0, "00999"); }, "a record length of 999 bytes",
         "001 010 200 210"},
        {"record length not a number", [&] { return replaced(sound, 0, "12a45"); }, "is not a number",
         "001 010 200 210"},
        {"base address beyond the record", [&] { return replaced(sound, 12, "99999"); },
         "the directory is read up to the first field terminator", "001 010 200 210"},
        {"base address wrong and no field terminator",
         [&] {
             // With the base address past the end, the reader ends the directory at the first
             // field terminator, as the case before shows; turning every terminator into '#'
             // leaves no such end, hence no fields.
             std::string bytes = replaced(sound, 12, "99999");
             std::replace(bytes.begin(), bytes.end(), '\x1E', '#');
             return bytes;
         },
         "no directory to read", ""},
        {"directory entry pointing outside", [&] { return replaced(sound, 48 + 7, "09999"); },
         "field 200 (entry 3) starts at byte", "001 010 210"},
        {"directory entry length too long", [&] { return replaced(sound, 48 + 3, "0999"); },
         "past the end of the record data", "001 010 200 210"},
        {"directory entry not digits", [&] { return replaced(sound, 36 + 3, "00x0"); },
         "directory entry 2 (\"01000x000003\") is not well formed", "001 200 210"},
        {"directory not a whole number of entries",
         [&] {
             // Five stray bytes before the directory terminator make the directory 53 bytes, which
             // no whole number of 12-byte entries fills; the base address then moves from 73 to 78
             // and the record length grows by 5, each written as five digits by taking 100000 + n
             // and dropping the leading 1.
             std::string bytes = sound;
             bytes.insert(field_data - 1, "12345");
             bytes = replaced(bytes, 12, std::to_string(100000 + field_data + 5).substr(1));
             return replaced(bytes, 0, std::to_string(100000 + bytes.size()).substr(1));
         },
         "not a whole number of 12-byte entries; the last 5 are not read", "001 010 200 210"},
        {"no record terminator", [&] { return sound.substr(0, sound.size() - 1); },
         "the record has no record terminator", "001 010 200 210"},
        {"no field terminator", [&] { return replaced(sound, sound.size() - 2, "#"); },
         "field 210 (entry 4) does not end with a field terminator", "001 010 200 210"},
        {"bytes after the record", [&] { return sound + "\r\n"; }, "2 bytes after the record terminator",
         "001 010 200 210"},
        {"no indicators",
         [] {
             // The data opens with the subfield delimiter, so no indicator bytes come before it.
             return build("00000nam0 2200000   450 ", {{"200", "\x1F"
                                                               "aTitle"}});
         },
         "field 200 (entry 1) has 0 indicator bytes, not 2", "200"},
        {"text before the first subfield",
         [] {
             // After the indicators "1 ", the five bytes of "loose" come before any delimiter.
             return build("00000nam0 2200000   450 ", {{"200", "1 loose"}});
         },
         "has 5 bytes before its first subfield", "200"},
        {"delimiter without a code",
         [] {
             // A delimiter is the field's last byte, with no code byte after it.
             return build("00000nam0 2200000   450 ", {{"200", "1 \x1F"}});
         },
         "a subfield without a code", "200"},
    };
    // Every case must be flagged damaged, name its problem and still yield exactly the listed
    // fields in order; a gap such as a missing 010 shows which entry was dropped.
    for (const DamageCase &damage : cases) {
        SCOPED_TRACE(damage.name);
        const std::string bytes = damage.bytes();
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_TRUE(parsed.damaged());
        EXPECT_NE(parsed.error().find(damage.problem), std::string::npos) << parsed.error();
        EXPECT_EQ(tags_of(parsed.record), damage.tags);
        // What was read stays usable.
        summarize(parsed.record, Charset::Utf8);
        // The results are not checked: these calls only have to run over a partly read record, and
        // under the ASan build any read outside the given bytes fails the test.
        mnemonic_text(parsed.record, Charset::Gbk);
    }
}

TEST(DamagedRecords, FieldsReadPastAWrongLengthKeepTheirData)
{
    // Entry 3 claims 999 bytes for 200, far past the record; the field still ends at its own
    // terminator, so both 200 and the 210 after it keep their GBK subfields.
    std::string bytes = replaced(sound_record(), 48 + 3, "0999");
    const ParsedRecord parsed = parse_record(bytes);
    EXPECT_EQ(summarize(parsed.record, Charset::Gbk).title, kZhongGuo + " / " + kZhangSan);
    EXPECT_EQ(summarize(parsed.record, Charset::Gbk).publication, kPublisher + ", 2020");
}

TEST(DamagedRecords, ProblemsAreCappedForEndlessDamage)
{
    // 500 entries that all point outside.
    std::string leader = "00000nam0 2200000   450 ";
    std::string directory;
    // Each entry is tag 200, length 0005 and start 99999, while the data area holds only the two
    // terminators, so every one of the 500 entries is a problem.
    for (int i = 0; i < 500; ++i)
        directory += "200000599999";
    const std::string bytes =
        leader.replace(12, 5, std::to_string(100000 + 24 + directory.size() + 1).substr(1)) + directory + "\x1E\x1D";
    const ParsedRecord parsed = parse_record(bytes);
    // The list holds kMaxProblems problems plus one closing line, however many entries fail.
    ASSERT_EQ(parsed.problems.size(), kMaxProblems + 1);
    EXPECT_EQ(parsed.problems.back(), "further problems not listed");
    EXPECT_TRUE(parsed.record.fields.empty());
}

TEST(SoundRecord, ReadsLeaderControlFieldsIndicatorsAndSubfields)
{
    const std::string bytes = sound_record();
    const ParsedRecord parsed = parse_record(bytes);
    EXPECT_FALSE(parsed.damaged()) << parsed.error();
    EXPECT_EQ(parsed.record.leader, bytes.substr(0, 24));
    ASSERT_EQ(parsed.record.fields.size(), 4u);
    const Field &id = parsed.record.fields[0];
    // 001 is a control field: its data is kept whole and has no subfields, unlike 200 below, whose
    // two indicators are split off first.
    EXPECT_TRUE(id.control);
    EXPECT_EQ(id.data, "B1");
    EXPECT_TRUE(parsed.record.subfields(id).empty());
    const Field &title = parsed.record.fields[2];
    EXPECT_FALSE(title.control);
    EXPECT_EQ(title.indicators, "1 ");
    const auto subfields = parsed.record.subfields(title);
    ASSERT_EQ(subfields.size(), 2u);
    EXPECT_EQ(subfields[0].code, 'a');
    EXPECT_EQ(subfields[0].value, kZhongGuo);
    EXPECT_EQ(subfields[1].code, 'f');
    EXPECT_EQ(subfields[1].value, kZhangSan);
    // The record declares no charset (leader byte 9 is blank and there is no 100), so GBK is found
    // from the text alone.
    EXPECT_EQ(detect_flavour(parsed.record), Flavour::Unimarc);
    EXPECT_EQ(choose_charset(parsed.record, Flavour::Unimarc).charset, Charset::Gbk);
    const Summary summary = summarize(parsed.record, Charset::Gbk);
    EXPECT_EQ(summary.isbn, "978-7-5000-0000-6");
    EXPECT_EQ(summary.price, "CNY20.00");
    EXPECT_EQ(summary.title, kZhongGuo + " / " + kZhangSan);
    EXPECT_EQ(summary.publication, kPublisher + ", 2020");
}

TEST(Charsets, LoneLeadByteInGbkTextBecomesAReplacement)
{
    // 中 followed by a lead byte whose next byte is the delimiter.
    const std::string bytes = build("00000nam0 2200000   450 ", {{"200", "1 \x1F"
                                                                         "a\xD6\xD0\xB9\x1F"
                                                                         "f" +
                                                                             kZhangSan}});
    const ParsedRecord parsed = parse_record(bytes);
    EXPECT_FALSE(parsed.damaged()) << parsed.error();
    // One broken character does not move the choice away from GBK.
    EXPECT_EQ(choose_charset(parsed.record, Flavour::Unimarc).charset, Charset::Gbk);
    // GBK to GBK keeps the bytes (the text layer reads a lone lead byte as standing alone).
    EXPECT_EQ(summarize(parsed.record, Charset::Gbk).title, "\xD6\xD0\xB9 / " + kZhangSan);
    EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title,
              "\xE4\xB8\xAD\xEF\xBF\xBD / \xE5\xBC\xA0\xE4\xB8\x89"); // 中 U+FFFD / 张三
}

TEST(Charsets, DeclarationAndBytesDecideTogether)
{
    struct Case {
        const char *name;
        std::string leader;
        Fields fields;
        Charset expected;
        const char *title_utf8;
    };
    // A MARC 21 leader with 'a' at byte 9 declares UTF-8; the cases expect that declaration to
    // survive one broken byte but not text that reads as GBK, and the title to take " / " and the
    // next subfield only when one follows.
    const std::vector<Case> cases = {
        {"MARC 21 says UTF-8, one broken byte: still UTF-8",
         "00000cam a2200000   4500",
         {{"245", "10\x1F"
                  "aCaf\xC3\xA9 \xC3\x1F"
                  "cAnn"}},
         Charset::Utf8,
         "Caf\xC3\xA9 \xEF\xBF\xBD / Ann"},
        {"MARC 21 says UTF-8 over GBK text: GBK",
         "00000cam a2200000   4500",
         {{"245", "10\x1F"
                  "a" +
                      kZhongGuo}},
         Charset::Gbk,
         "\xE4\xB8\xAD\xE5\x9B\xBD"},
        {"MARC 21 says nothing, valid UTF-8 text: UTF-8",
         "00000cam  2200000   4500",
         {{"245", "10\x1F"
                  "a\xE4\xB8\xAD\xE5\x9B\xBD"}},
         Charset::Utf8,
         "\xE4\xB8\xAD\xE5\x9B\xBD"},
        {"UNIMARC 100 $a says ISO 10646 over GBK text: GBK",
         "00000nam0 2200000   450 ",
         {{"100", "  \x1F"
                  "a20241001d2020    em y0chiy50      ea"},
          {"200", "1 \x1F"
                  "a" +
                      kZhongGuo}},
         Charset::Gbk,
         "\xE4\xB8\xAD\xE5\x9B\xBD"},
        {"UNIMARC says nothing, text invalid in both: fewer errors win (GBK)",
         "00000nam0 2200000   450 ",
         {{"200", "1 \x1F"
                  "a" +
                      kZhongGuo + "\xFF"}},
         Charset::Gbk,
         "\xE4\xB8\xAD\xE5\x9B\xBD\xEF\xBF\xBD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = build(c.leader, c.fields);
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_EQ(choose_charset(parsed.record, detect_flavour(parsed.record)).charset, c.expected);
        // The title is always asked for in UTF-8, so it shows how the chosen charset converts: in
        // the last case the trailing \xFF of GBK text becomes U+FFFD.
        EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title, c.title_utf8);
    }
}

TEST(Charsets, TheReadingCountsOnlyTheBytesOfFieldsEachOnItsOwn)
{
    // Each case is a tie (as many bytes invalid in UTF-8 as characters invalid in GBK, nothing
    // declared: GBK) that counting the whole data area in one run would tip to UTF-8.
    struct Case {
        const char *name;
        Fields fields;
        Charset expected;
    };
    const std::vector<Case> cases = {
        {"bytes after a field's terminator belong to no field",
         {{"245", "10\x1F"
                  "aCaf\xC3\xA9\x1E\xFF\xFF\xFF"}},
         Charset::Utf8},
        {"a character split between indicators and data is two broken bytes",
         {{"245", "1\xC3\xA9\x1F"
                  "aX"}},
         Charset::Gbk},
        {"fields filling the data area: one run",
         {{"001", "B1"},
          {"245", "10\x1F"
                  "aCaf\xC3\xA9"}},
         Charset::Utf8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leader byte 9 is blank, so nothing is declared and only the byte counts decide.
        const std::string bytes = build("00000cam  2200000   4500", c.fields);
        const ParsedRecord parsed = parse_record(bytes);
        // parse_record has already stored its choice in the record, and choose_charset run afresh
        // must agree with it.
        EXPECT_EQ(parsed.record.charset, c.expected);
        EXPECT_EQ(choose_charset(parsed.record, parsed.record.flavour).charset, c.expected);
    }
}

TEST(Mnemonic, EscapesWhatWouldBreakALine)
{
    const std::string bytes = build("00000nam0 2200000   450 ", {{"005", "2024 10"},
                                                                 {"200", "1 \x1F"
                                                                         "aUS$ 5\r\nnext"}});
    const ParsedRecord parsed = parse_record(bytes);
    // Build filled the leader: base address 24 + 2 × 12 + 1 = 49 and record length 49 + 8 + 16 + 1
    // = 74, each field counted with its terminator. Blanks become backslashes, '$' in data becomes
    // {dollar}, and CR and LF become {0D}{0A}, so each field stays on one CRLF-ended line.
    EXPECT_EQ(mnemonic_text(parsed.record, Charset::Utf8), "=LDR  00074nam0\\2200049\\\\\\450\\\r\n"
                                                           "=005  2024\\10\r\n"
                                                           "=200  1\\$aUS{dollar} 5{0D}{0A}next\r\n");
}

TEST(Summary, IsbnAndPriceComeFromTheFirstFieldThatHoldsThem)
{
    const std::string bytes = build("00000cam a2200000   4500", {{"020", "  \x1F"
                                                                         "z7500000000"},
                                                                 {"020", "  \x1F"
                                                                         "a9787500000001\x1F"
                                                                         "cCNY 30.00"},
                                                                 {"245", "10\x1F"
                                                                         "aTitle."}});
    const ParsedRecord parsed = parse_record(bytes);
    const Summary summary = summarize(parsed.record, Charset::Utf8);
    // The first 020 holds only $z, so ISBN and price both come from the second; the title keeps
    // its trailing full stop.
    EXPECT_EQ(summary.isbn, "9787500000001");
    EXPECT_EQ(summary.price, "CNY 30.00");
    EXPECT_EQ(summary.title, "Title.");
}

} // namespace
} // namespace lorvane::marc
