// The length rule, the lookup URL and the reply cut of one lookup.
#include <gtest/gtest.h>

#include "query/lookup_request.h"

namespace lorvane {
namespace {

// sent is what lookup_isbn must return for the cell; nullopt means the line does not fit the
// length rule.
struct IsbnCase {
    const char *name;
    std::string cell;
    std::optional<std::string> sent;
};

class LookupIsbn : public testing::TestWithParam<IsbnCase> {};

TEST_P(LookupIsbn, AppliesTheLengthRuleToTheTrimmedLine)
{
    EXPECT_EQ(lookup_isbn(GetParam().cell), GetParam().sent);
}

// Two bytes that lookup_isbn must trim from both ends of a line, as it does ordinary spaces.
const std::string kFullWidthSpace = "\xA1\xA1";

// After trimming, 10, 12 and 13 characters go out unchanged, 14 and 15 are cut to their first 13,
// and 9 or 16 are unfit. Inner spaces count: "978 7500 00001" has 14 characters and is cut to "978
// 7500 0000". A leading tab is not trimmed and counts as one of the 13 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupIsbn,
    testing::Values(IsbnCase{"nine_digits_unfit", "123456789", std::nullopt},
                    IsbnCase{"ten_digits_sent", "7500000001", "7500000001"},
                    IsbnCase{"twelve_digits_sent_unchanged", "978750000001", "978750000001"},
                    IsbnCase{"thirteen_digits_sent_unchanged", "9787500000018", "9787500000018"},
                    IsbnCase{"fourteen_cut_to_thirteen", "97875000000189", "9787500000018"},
                    IsbnCase{"fifteen_cut_to_thirteen", "978750000001899", "9787500000018"},
                    IsbnCase{"sixteen_digits_unfit", "9787500000018999", std::nullopt},
                    IsbnCase{"empty_line_unfit", "", std::nullopt},
                    IsbnCase{"spaces_trimmed_before_counting", "   9787500000018  ", "9787500000018"},
                    IsbnCase{"full_width_spaces_trimmed", kFullWidthSpace + "9787500000018" + kFullWidthSpace,
                             "9787500000018"},
                    IsbnCase{"nine_digits_padded_with_spaces_stay_unfit", "  123456789  ", std::nullopt},
                    IsbnCase{"inner_space_counts", "978 7500 00001", "978 7500 0000"},
                    IsbnCase{"tab_is_no_space", "\t978750000001", "\t978750000001"}),
    [](const testing::TestParamInfo<IsbnCase> &c) { return std::string(c.param.name); });

// url is the exact string lookup_url must build from the service address, the catalogue and the
// ISBN.
struct UrlCase {
    const char *name;
    std::string service;
    DatabaseKind catalogue;
    std::string isbn;
    std::string url;
};

class LookupUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(LookupUrl, BuildsTheCataloguePathWithAnEncodedIsbn)
{
    const UrlCase &c = GetParam();
    EXPECT_EQ(lookup_url(c.service, c.catalogue, c.isbn), c.url);
}

// The cases show lx 1 to 4 for Acquisitions, Calis, NationalLibrary and History, no doubled slash
// after a service ending in one, a service path kept in front, and every &, =, #, space, % and
// high byte in the id percent-encoded, so an id cannot add a parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupUrl,
    testing::Values(UrlCase{"acquisitions", "http://127.0.0.1:8080", DatabaseKind::Acquisitions, "9787500000018",
                            "http://127.0.0.1:8080/marc_t.asp?t=20241001&lx=1&id=9787500000018"},
                    UrlCase{"history_with_slash_ending_the_service", "http://host/", DatabaseKind::History,
                            "7-5000-0001-X", "http://host/marc_t.asp?t=20241001&lx=4&id=7-5000-0001-X"},
                    UrlCase{"service_with_a_path", "https://host/cat", DatabaseKind::Calis, "x.1",
                            "https://host/cat/marc_t.asp?t=20241001&lx=2&id=x.1"},
                    UrlCase{"ampersand_cannot_add_a_parameter", "http://h", DatabaseKind::NationalLibrary, "97875&lx=4",
                            "http://h/marc_t.asp?t=20241001&lx=3&id=97875%26lx%3D4"},
                    UrlCase{"hash_space_and_percent_encoded", "http://h", DatabaseKind::Acquisitions, "9 #1%",
                            "http://h/marc_t.asp?t=20241001&lx=1&id=9%20%231%25"},
                    UrlCase{"gbk_bytes_encoded", "http://h", DatabaseKind::Acquisitions,
                            "\xD6\xD0"
                            "978",
                            "http://h/marc_t.asp?t=20241001&lx=1&id=%D6%D0978"}),
    [](const testing::TestParamInfo<UrlCase> &c) { return std::string(c.param.name); });

// verdict is the text between the first <a> and </a>; record is the text between the first <marc>
// and </marc>.
struct ReplyCase {
    const char *name;
    std::string response;
    std::string verdict;
    std::string record;
};

class LookupReplyCut : public testing::TestWithParam<ReplyCase> {};

// The reply is parsed once and both parts are checked against the case.
TEST_P(LookupReplyCut, TakesTheVerdictAndTheRecord)
{
    const LookupReply reply = parse_lookup_reply(GetParam().response);
    EXPECT_EQ(reply.verdict, GetParam().verdict);
    EXPECT_EQ(reply.record, GetParam().record);
}

const std::string kHit = "\xC3\xFC\xD6\xD0";          // 命中
const std::string kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中
const std::string kRecord = "00042nam\x1E"
                            "abc\x1F"
                            "d\x1D"; // control bytes survive

// The cases show that the two parts are found independently (an unclosed <a> leaves the verdict
// empty but still yields the record), that the first pair of each marker wins, and that markers
// must match in case exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupReplyCut,
    testing::Values(ReplyCase{"hit_with_record", "<a>" + kHit + "</a><marc>" + kRecord + "</marc>", kHit, kRecord},
                    ReplyCase{"miss_without_marc_part", "<a>" + kMiss + "</a>", kMiss, ""},
                    ReplyCase{"no_markers", "<html>error</html>", "", ""},
                    ReplyCase{"unclosed_verdict", "<a>" + kHit + "<marc>x</marc>", "", "x"},
                    ReplyCase{"first_occurrence_wins", "<a>1</a><a>2</a><marc>r1</marc><marc>r2</marc>", "1", "r1"},
                    ReplyCase{"markers_are_case_sensitive", "<A>1</A><MARC>r</MARC>", "", ""},
                    ReplyCase{"empty_reply", "", "", ""}),
    [](const testing::TestParamInfo<ReplyCase> &c) { return std::string(c.param.name); });

// Only lx 1 to 4 map to a catalogue; 0 and 5 give nullopt.
TEST(DatabaseKind, LxValuesAndNames)
{
    EXPECT_EQ(database_kind_from_lx(3), DatabaseKind::NationalLibrary);
    EXPECT_EQ(database_kind_from_lx(0), std::nullopt);
    EXPECT_EQ(database_kind_from_lx(5), std::nullopt);
    EXPECT_EQ(catalogue_caption(DatabaseKind::Calis), "Calis\xBF\xE2");
    EXPECT_EQ(catalogue_status_text_name(DatabaseKind::Calis), "calis\xBF\xE2"); // lower case in status texts
}

} // namespace
} // namespace lorvane
