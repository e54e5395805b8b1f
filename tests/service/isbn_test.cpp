/*
 * Checks leading_isbn, which reads an ISBN-10 or ISBN-13 from the start of a catalogue text and
 * returns it without hyphens, and isbn13_check_digit. Each table case pairs an input with the ISBN
 * expected back, or nullptr when none should be found.
 */
#include <gtest/gtest.h>

#include "service/isbn.h"

namespace lorvane::service {
namespace {

struct IsbnCase {
    const char *text;
    const char *isbn; // nullptr: no ISBN
};

class LeadingIsbn : public ::testing::TestWithParam<IsbnCase> {};

TEST_P(LeadingIsbn, ReadsTheMatchingForm)
{
    // As the table shows, hyphens are dropped, a lowercase x becomes X, leading spaces are
    // skipped, and text after the digits, from a space or a parenthesis on, is ignored; a run of
    // 8, 12 or 14 digits gives nothing rather than a cut-down ISBN.
    const auto found = leading_isbn(GetParam().text);
    if (GetParam().isbn == nullptr) {
        // The streamed value is built only when the expectation fails, that is when an ISBN was
        // found, so the dereference then shows the unexpected ISBN.
        EXPECT_FALSE(found) << *found;
    } else {
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, GetParam().isbn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingIsbn,
    ::testing::Values(IsbnCase{"9787500000006", "9787500000006"}, IsbnCase{"978-7-5000-0000-6", "9787500000006"},
                      IsbnCase{"975-19-0787-X", "975190787X"}, IsbnCase{"975-19-0787-x", "975190787X"},
                      IsbnCase{"0306406152 (pbk.)", "0306406152"}, IsbnCase{"0306406152(v1)", "0306406152"},
                      IsbnCase{"  7884085623", "7884085623"}, IsbnCase{"9787884085620 : CNY25.00", "9787884085620"},
                      IsbnCase{"123456789X", "123456789X"}, IsbnCase{"12345678", nullptr}, // too short
                      IsbnCase{"123456789012", nullptr},                                   // 12 digits
                      IsbnCase{"12345678901234", nullptr}, // 14 digits: no ISBN, not its first 13
                      IsbnCase{"123456789X1", nullptr},    // X only at the end
                      IsbnCase{"X123456789", nullptr},     // nor at the start
                      IsbnCase{"RO", nullptr}, IsbnCase{"", nullptr}, IsbnCase{"-", nullptr},
                      IsbnCase{"(pbk.) 0306406152", nullptr}));

TEST(Isbn13CheckDigit, MatchesKnownIsbns)
{
    // The returned digit completes the twelve given, so "978788408562" plus '0' gives
    // 9787884085620 from the table above.
    EXPECT_EQ(isbn13_check_digit("978788408562"), '0');
    EXPECT_EQ(isbn13_check_digit("978030640615"), '7');
    EXPECT_EQ(isbn13_check_digit("978750000000"), '6');
}

} // namespace
} // namespace lorvane::service
