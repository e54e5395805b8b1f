// Texts of UTF-8 records in the list's GBK: a character written as a letter and combining marks
// is composed first (NFC), so it takes its GBK form where GBK has one; the UTF-8 form keeps the
// record's own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_record.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/summary.h"

namespace lorvane::marc {
namespace {

TEST(GbkForm, CombiningMarksAreComposedBeforeGbk)
{
    struct Case {
        const char *name;
        std::string utf8; // as the record writes it
        std::string gbk;  // in the list
    };
    const std::vector<Case> cases = {
        {"e + U+0301", "Orgueil et pre\xCC\x81juge\xCC\x81s", "Orgueil et pr\xA8\xA6jug\xA8\xA6s"},
        {"u + U+0308 + U+0301 (pinyin)", "lu\xCC\x88\xCC\x81", "l\xA8\xB6"},
        {"already composed", "pr\xC3\xA9", "pr\xA8\xA6"},
        {"Chinese", "\xE4\xB8\xAD\xE5\x9B\xBD", "\xD6\xD0\xB9\xFA"},
        // No GBK form even composed: one '?' per character; a mark never joins the subfield code.
        {"n + U+0300", "n\xCC\x80", "?"},
        {"e + U+0323 + U+0302", "e\xCC\xA3\xCC\x82", "?"},
        {"g + U+0306", "g\xCC\x86", "?"},
        {"precomposed g with breve", "\xC4\x9F", "?"},
        {"a mark alone", "\xCC\x81x", "?x"},
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"invalid byte", "a\xFF", "a?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = hand::build("00000cam a2200000   4500", {{"245", "10\x1F"
                                                                                   "a" +
                                                                                       c.utf8}});
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_EQ(summarize(parsed.record, Charset::Gbk).title, c.gbk);
        EXPECT_EQ(mnemonic_lines(parsed.record, Charset::Gbk)[1], "=245  10$a" + c.gbk);
        if (c.utf8.find('\xFF') == std::string::npos) {
            EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title, c.utf8);
        }
    }
}

} // namespace
} // namespace lorvane::marc
