/*
 * Checks the built-in demo data set. Its ISBN lists must be disjoint and non-empty, and their
 * total must match kDemoListedBooks. Each list must agree with demo_holds for every catalogue
 * 1..kCatalogueCount. demo_isbn and demo_book must round-trip through a valid ISBN-13. Generated
 * runs must follow the same holding pattern, and demo_record must build a deterministic
 * CNMARC-like record per catalogue.
 */
#include <gtest/gtest.h>

#include <set>

#include "service/demo_data.h"
#include "service/isbn.h"
#include "service/iso2709.h"
#include "text/encoding.h"

namespace lorvane::service {
namespace {

TEST(DemoData, ListsPartitionTheListedBooks)
{
    const DemoData &data = demo_data();
    std::set<std::string> all;
    // Every ISBN of all five lists goes into one set; a failed insert means the ISBN appears in
    // two lists.
    for (const auto *list :
         {&data.in_first, &data.only_in_second, &data.only_in_third, &data.only_in_fourth, &data.in_none})
        for (const std::string &isbn : *list)
            EXPECT_TRUE(all.insert(isbn).second) << isbn << " is in two lists";
    // With no duplicates, the set size equals the number of listed books.
    EXPECT_EQ(all.size(), kDemoListedBooks);
    EXPECT_FALSE(data.only_in_second.empty());
    EXPECT_FALSE(data.only_in_third.empty());
    EXPECT_FALSE(data.only_in_fourth.empty());
    EXPECT_FALSE(data.in_none.empty());
}

TEST(DemoData, ListsAgreeWithTheHoldings)
{
    const DemoData &data = demo_data();
    // Gives the catalogues, in ascending order, that hold the ISBN's book; an ISBN that demo_book
    // cannot map gives an empty list.
    auto held_by = [](const std::string &isbn) {
        const auto book = demo_book(isbn);
        std::vector<int> catalogues;
        for (int c = 1; c <= kCatalogueCount; ++c)
            if (book && demo_holds(c, *book))
                catalogues.push_back(c);
        return catalogues;
    };
    // in_first only checks catalogue 1; the other catalogues may hold these books too.
    for (const std::string &isbn : data.in_first)
        EXPECT_TRUE(demo_holds(1, *demo_book(isbn)));
    for (const std::string &isbn : data.only_in_second)
        EXPECT_EQ(held_by(isbn), std::vector<int>{2});
    for (const std::string &isbn : data.only_in_third)
        EXPECT_EQ(held_by(isbn), std::vector<int>{3});
    for (const std::string &isbn : data.only_in_fourth)
        EXPECT_EQ(held_by(isbn), std::vector<int>{4});
    for (const std::string &isbn : data.in_none)
        EXPECT_TRUE(held_by(isbn).empty());
    // data.catalogue is indexed from zero, so catalogue c is entry c - 1.
    for (int c = 1; c <= kCatalogueCount; ++c)
        for (const std::string &isbn : data.catalogue[static_cast<std::size_t>(c - 1)])
            EXPECT_TRUE(demo_holds(c, *demo_book(isbn)));
}

TEST(DemoIsbn, IsAValidIsbn13ThatLeadsBackToItsBook)
{
    // Includes the last book below kDemoBookLimit, so the highest number still maps to a 13-digit
    // ISBN.
    for (std::size_t book : {0UL, 1UL, 99UL, 123456UL, kDemoBookLimit - 1}) {
        const std::string isbn = demo_isbn(book);
        ASSERT_EQ(isbn.size(), 13u);
        EXPECT_EQ(isbn[12], isbn13_check_digit(isbn));
        EXPECT_EQ(demo_book(isbn), book);
    }
    std::string wrong_check = demo_isbn(5);
    // Raises the check digit by one, wrapping '9' to '0', so it always differs from the valid
    // digit.
    wrong_check[12] = wrong_check[12] == '9' ? '0' : static_cast<char>(wrong_check[12] + 1);
    EXPECT_FALSE(demo_book(wrong_check));
    // A well-formed ISBN outside the demo pattern maps to no book.
    EXPECT_FALSE(demo_book("9787111123456"));
}

TEST(DemoIsbns, MakesLargeRunsWithTheSamePattern)
{
    const auto isbns = demo_isbns(100000);
    ASSERT_EQ(isbns.size(), 100000u);
    EXPECT_EQ(isbns.front(), demo_isbn(0));
    EXPECT_EQ(isbns.back(), demo_isbn(99999));
    std::size_t in_first = 0;
    for (const std::string &isbn : isbns)
        in_first += demo_holds(1, *demo_book(isbn)) ? 1 : 0;
    // Catalogue 1 holds 60000 of books 0..99999, so that share holds across a large run.
    EXPECT_EQ(in_first, 60000u);
    // The second argument is the first book number: two ISBNs starting at book 7.
    EXPECT_EQ(demo_isbns(2, 7), (std::vector<std::string>{demo_isbn(7), demo_isbn(8)}));
}

TEST(DemoRecord, IsCnmarcLikeWithItsIsbnTitleAndCatalogue)
{
    for (std::size_t book : {0UL, 1UL, 17UL}) {
        const Bytes record = demo_record(2, book);
        // The leader's first five digits give the record length, which must equal the actual size.
        EXPECT_EQ(std::stoul(record.substr(0, 5)), record.size());
        EXPECT_EQ(record.substr(5, 4), "nam0");
        // Each record ends with the ISO 2709 record terminator 0x1D.
        EXPECT_EQ(record.back(), '\x1D');
        std::optional<std::string> isbn;
        Text title;
        Text agency;
        for (const auto &field : iso2709::read_fields(record)) {
            // The ISBN comes from the first $a of 010, the title from $a of 200, and the agency
            // from $b of 801.
            if (field.tag == "010")
                isbn = leading_isbn(iso2709::subfield_values(field.data, 'a').at(0));
            if (field.tag == "200")
                title = Text(iso2709::subfield_values(field.data, 'a').at(0));
            if (field.tag == "801")
                agency = Text(iso2709::subfield_values(field.data, 'b').at(0));
        }
        EXPECT_EQ(isbn, demo_isbn(book));
        EXPECT_FALSE(title.empty());
        // Converting to UTF-8 and back must return the same bytes, so the title holds no sequence
        // GBK cannot carry.
        EXPECT_EQ(utf8_to_gbk(gbk_to_utf8(title)), title) << "title is valid GBK";
        EXPECT_EQ(agency, "CALIS");
    }
    // Records are deterministic for a book, while the catalogue number changes their content.
    EXPECT_EQ(demo_record(1, 42), demo_record(1, 42));
    EXPECT_NE(demo_record(1, 42), demo_record(4, 42));
}

} // namespace
} // namespace lorvane::service
