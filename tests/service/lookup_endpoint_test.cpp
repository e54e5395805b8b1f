// GET /marc_t.asp through real HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include "service/demo_data.h"
#include "service/iso2709.h"
#include "support/running_service.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

using service::demo_data;

constexpr const char *kHit = "\xC3\xFC\xD6\xD0";          // 命中
constexpr const char *kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中

// Builds the lookup target; lx is the catalogue number and t is fixed.
std::string lookup_path(int catalogue, const std::string &id)
{
    return "/marc_t.asp?t=20241001&lx=" + std::to_string(catalogue) + "&id=" + id;
}

// Each test gets its own service on loopback; client_ is declared after service_ so that base_url
// is read from an already constructed service.
class LookupEndpoint : public ::testing::Test {
protected:
    test::RunningService service_;
    httplib::Client client_{service_.base_url()};
};

TEST_F(LookupEndpoint, HitCarriesVerdictAndTheDemoRecordOfThatCatalogue)
{
    const std::string isbn = demo_data().in_first.front();
    const auto reply = client_.Get(lookup_path(1, isbn).c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // A hit is declared as gb2312, and its body is the verdict followed by the ISO 2709 record
    // that demo_record builds for this book in catalogue 1, with nothing else around them.
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=gb2312");
    const auto book = service::demo_book(isbn);
    ASSERT_TRUE(book);
    EXPECT_EQ(reply->body, std::string("<a>") + kHit + "</a><marc>" + service::demo_record(1, *book) + "</marc>");
}

TEST_F(LookupEndpoint, MissIsTheVerdictAlone)
{
    const auto reply = client_.Get(lookup_path(1, demo_data().in_none.front()).c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // A miss carries no <marc> part at all.
    EXPECT_EQ(reply->body, std::string("<a>") + kMiss + "</a>");
}

struct CatalogueCase {
    const char *list;
    int found_in;
};

class EachCatalogue : public LookupEndpoint, public ::testing::WithParamInterface<CatalogueCase> {};

// Maps a case name to its demo list; any other name, "in_none" included, gives in_none.
const std::vector<std::string> &isbns_of(const std::string &list)
{
    if (list == "only_in_second")
        return demo_data().only_in_second;
    if (list == "only_in_third")
        return demo_data().only_in_third;
    if (list == "only_in_fourth")
        return demo_data().only_in_fourth;
    return demo_data().in_none;
}

TEST_P(EachCatalogue, BookIsFoundOnlyWhereTheDemoDataPutIt)
{
    const CatalogueCase c = GetParam();
    // Each ISBN of the list is asked of all four catalogues and must hit in found_in alone;
    // found_in 0 matches no catalogue, so in_none books miss everywhere.
    for (const std::string &isbn : isbns_of(c.list)) {
        for (int catalogue = 1; catalogue <= 4; ++catalogue) {
            const auto reply = client_.Get(lookup_path(catalogue, isbn).c_str());
            ASSERT_TRUE(reply);
            const Text verdict = text_between(reply->body, "<a>", "</a>");
            EXPECT_EQ(verdict, catalogue == c.found_in ? kHit : kMiss) << isbn << " in catalogue " << catalogue;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EachCatalogue,
                         ::testing::Values(CatalogueCase{"only_in_second", 2}, CatalogueCase{"only_in_third", 3},
                                           CatalogueCase{"only_in_fourth", 4}, CatalogueCase{"in_none", 0}));

TEST_F(LookupEndpoint, IdIsMatchedWithHyphensDroppedAndSpacesTrimmed)
{
    const std::string isbn = demo_data().in_first.front();
    // For a 13-digit ISBN such as 9787500000006 this gives 978-7-50000-0006; "%20" puts a space at
    // each end once the query is decoded.
    const std::string hyphenated =
        isbn.substr(0, 3) + "-" + isbn.substr(3, 1) + "-" + isbn.substr(4, 5) + "-" + isbn.substr(9);
    const auto plain = client_.Get(lookup_path(1, isbn).c_str());
    const auto with_hyphens = client_.Get(lookup_path(1, hyphenated).c_str());
    const auto with_spaces = client_.Get(lookup_path(1, "%20" + isbn + "%20").c_str());
    ASSERT_TRUE(plain && with_hyphens && with_spaces);
    // The same body as the plain request means hyphens and spaces were removed before matching.
    EXPECT_EQ(with_hyphens->body, plain->body);
    EXPECT_EQ(with_spaces->body, plain->body);
}

TEST_F(LookupEndpoint, ServedRecordIsWellFormedIso2709)
{
    const auto reply = client_.Get(lookup_path(3, demo_data().only_in_third.front()).c_str());
    ASSERT_TRUE(reply);
    const Text record = text_between(reply->body, "<marc>", "</marc>");
    ASSERT_GE(record.size(), 24u);
    // The first five bytes of the leader state the record length, which must equal the size of
    // what lies between the markers; the last byte is the record terminator.
    EXPECT_EQ(std::stoul(record.substr(0, 5)), record.size());
    EXPECT_EQ(record.back(), '\x1D');
    EXPECT_FALSE(service::iso2709::read_fields(record).empty());
}

struct BadLookup {
    const char *name;
    const char *target;
};

class BadLookupParameters : public LookupEndpoint, public ::testing::WithParamInterface<BadLookup> {};

TEST_P(BadLookupParameters, AnswerIs400)
{
    const auto reply = client_.Get(GetParam().target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
}

// Only an absent or empty id, an absent catalogue, a catalogue outside 1 to 4 or not a single
// digit, or no query at all give 400; the lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLookupParameters,
    ::testing::Values(BadLookup{"NoId", "/marc_t.asp?t=20241001&lx=1"},
                      BadLookup{"EmptyId", "/marc_t.asp?t=20241001&lx=1&id="},
                      BadLookup{"NoCatalogue", "/marc_t.asp?t=20241001&id=9787500000006"},
                      BadLookup{"CatalogueZero", "/marc_t.asp?t=20241001&lx=0&id=9787500000006"},
                      BadLookup{"CatalogueFive", "/marc_t.asp?t=20241001&lx=5&id=9787500000006"},
                      BadLookup{"CatalogueNotANumber", "/marc_t.asp?t=20241001&lx=a&id=9787500000006"},
                      BadLookup{"CatalogueTwoDigits", "/marc_t.asp?t=20241001&lx=11&id=9787500000006"},
                      BadLookup{"NoQueryAtAll", "/marc_t.asp"}),
    [](const auto &test_case) { return std::string(test_case.param.name); });

TEST_F(LookupEndpoint, TextThatIsNoIsbnIsAMiss)
{
    // An id that yields no ISBN, such as 12 or 14 digits or percent-encoded non-digit bytes, is
    // still a well-formed lookup: it gets 200 and the miss verdict, not 400.
    for (const char *id : {"abc", "978750000000", "97875000000061", "%D6%D0%CE%C4"}) {
        const auto reply = client_.Get(lookup_path(1, id).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << id;
        EXPECT_EQ(text_between(reply->body, "<a>", "</a>"), kMiss) << id;
    }
}

} // namespace
} // namespace lorvane
