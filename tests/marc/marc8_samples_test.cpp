// MARC-8 through the record layer on the shared sample of one Chinese video recording: the
// variant whose 880 fields hold their CJK as EACC escapes (ESC $1, leader/09 blank) shows the
// same text as the UTF-8 variant (leader/09 'a') in the title columns, the mnemonic form and
// MARCXML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/mnemonic.h"
#include "marc/record_files.h"
#include "marc/summary.h"
#include "sample_records.h"
#include "support/test_paths.h"

namespace lorvane::marc {
namespace {

class Marc8Sample : public ::testing::Test {
protected:
    void SetUp() override
    {
        initialise_marc8();
        records_ = records_of("marc/marc4j_chinese_mangled_multibyte.mrc");
        if (records_.size() != 4)
            GTEST_SKIP() << "shared MARC samples not found in " << test::shared_data("marc");
    }

    // The variants: 0 MARC-8 with damaged EACC (no return to ASCII, lost bytes), 1 MARC-8 with
    // EACC, 2 MARC-8 with the CJK as numeric character references, 3 UTF-8.
    const std::string &eacc_variant() const { return records_[1]; }
    const std::string &utf8_variant() const { return records_[3]; }

    std::vector<std::string> records_;
};

// The MARCXML of one record without its leader line (the two variants' lengths differ).
std::string marcxml_without_leader(const std::string &record)
{
    const std::vector<std::string_view> cells = {record};
    std::string xml = marcxml_collection(cells);
    const std::size_t leader = xml.find("<leader>");
    return xml.erase(leader, xml.find('\n', leader) - leader);
}

TEST_F(Marc8Sample, EaccVariantShowsTheTextOfTheUtf8Variant)
{
    const ParsedRecord eacc = parse_record(eacc_variant());
    const ParsedRecord utf8 = parse_record(utf8_variant());
    ASSERT_FALSE(eacc.damaged()) << eacc.error();
    for (const Charset form : {Charset::Utf8, Charset::Gbk}) {
        SCOPED_TRACE(form == Charset::Utf8 ? "UTF-8" : "GBK");
        const Summary shown = summarize(eacc.record, form);
        const Summary expected = summarize(utf8.record, form);
        EXPECT_EQ(shown.title, expected.title);
        EXPECT_EQ(shown.publication, expected.publication);
        EXPECT_EQ(shown.isbn, expected.isbn);
        std::vector<Text> lines = mnemonic_lines(eacc.record, form);
        std::vector<Text> expected_lines = mnemonic_lines(utf8.record, form);
        ASSERT_EQ(lines.size(), 61u);
        ASSERT_EQ(expected_lines.size(), 61u);
        // Every field alike (the 880 fields hold the Chinese), only the leader differs.
        lines.erase(lines.begin());
        expected_lines.erase(expected_lines.begin());
        EXPECT_EQ(lines, expected_lines);
    }
    // 880 $a of the title: 車輪滾滾.
    EXPECT_EQ(mnemonic_lines(eacc.record, Charset::Utf8)[44].substr(0, 40),
              "=880  00$6245-01/{dollar}1$a\xE8\xBB\x8A\xE8\xBC\xAA\xE6\xBB\xBE\xE6\xBB\xBE");
    EXPECT_EQ(marcxml_without_leader(eacc_variant()), marcxml_without_leader(utf8_variant()));
}

} // namespace
} // namespace lorvane::marc
