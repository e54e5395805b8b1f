/*
 * Checks RegexObject, which searches GBK Text under options for case, multiline, global and a
 * quote token, then keeps the last search's matches. These are read by 1-based number through
 * match_text, submatch_text, first_index, the counts, replace and get_pattern. Table-driven tests
 * cover search semantics and replacement references. Further tests cover character indexes against
 * byte offsets, numbers outside the collection, a failed search clearing results, independent
 * copies, and separate objects on separate threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "text/regex_object.h"

namespace lorvane {
namespace {

// GBK bytes spelled out so the test does not depend on the source encoding.
const Text kZhong = "\xD6\xD0";          // 中
const Text kWen = "\xCE\xC4";            // 文
const Text kQuote = "#\xD2\xFD\xBA\xC5"; // #引号
// Lazily skips from "<meta" to "charset=", allows one optional non-word character such as a quote,
// and captures the name of word characters and hyphens.
const Text kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";

// Match numbers run from 1 to match_count, so the result is empty when nothing matched.
std::vector<Text> all_matches(const RegexObject &regex)
{
    std::vector<Text> texts;
    for (int m = 1; m <= regex.match_count(); ++m)
        texts.push_back(regex.match_text(m));
    return texts;
}

// One search with its options, whether search returns true, and every match text in order.
struct SearchCase {
    const char *name;
    Text pattern;
    Text subject;
    bool case_sensitive;
    bool multiline;
    bool global;
    bool quote_token;
    // Means the pattern compiled; a case can succeed and still find no match.
    bool succeeds;
    std::vector<Text> matches;
};

class RegexSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(RegexSearch, FindsTheMatchesTheRegExpObjectFinds)
{
    const SearchCase &c = GetParam();
    RegexObject regex;
    EXPECT_EQ(regex.search(c.pattern, c.subject, c.case_sensitive, c.multiline, c.global, c.quote_token), c.succeeds);
    EXPECT_EQ(all_matches(regex), c.matches);
}

// Defaults: case ignored, multiline, global, no quote token.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexSearch,
    testing::Values(
        SearchCase{"case_ignored_by_default", "abc", "xABCx", false, true, true, false, true, {"ABC"}},
        SearchCase{"case_sensitive_finds_nothing", "abc", "xABCx", true, true, true, false, true, {}},
        SearchCase{"global_collects_all", "a", "aXa", false, true, true, false, true, {"a", "a"}},
        SearchCase{"not_global_stops_at_first", "a", "aXa", false, true, false, false, true, {"a"}},
        SearchCase{"dot_stops_at_lf", "a.b", "a\nb", false, true, true, false, true, {}},
        SearchCase{"dot_stops_at_cr", "a.b", "a\rb", false, true, true, false, true, {}},
        SearchCase{"dot_takes_a_chinese_character",
                   "a.b",
                   "a" + kZhong + "b",
                   false,
                   true,
                   true,
                   false,
                   true,
                   {"a" + kZhong + "b"}},
        SearchCase{"caret_at_line_start_in_multiline", "^b", "a\r\nb", false, true, true, false, true, {"b"}},
        SearchCase{"caret_only_at_start_otherwise", "^b", "a\nb", false, false, true, false, true, {}},
        SearchCase{"dollar_before_line_break_in_multiline", "a$", "a\nb", false, true, true, false, true, {"a"}},
        // Unlike Perl, '$' without multiline matches at the very end only.
        SearchCase{"dollar_only_at_end_otherwise", "a$", "a\n", false, false, true, false, true, {}},
        SearchCase{"empty_matches_advance", "x*", "ab", false, true, true, false, true, {"", "", ""}},
        SearchCase{"empty_match_after_a_match", "a*", "aab", false, true, true, false, true, {"aa", "", ""}},
        SearchCase{"quote_token_is_a_quote",
                   "=" + kQuote + "(\\w+)" + kQuote,
                   "a=\"x\"",
                   false,
                   true,
                   true,
                   true,
                   true,
                   {"=\"x\""}},
        SearchCase{"quote_token_literal_without_option",
                   "=" + kQuote,
                   "a=\"x\" b=" + kQuote,
                   false,
                   true,
                   true,
                   false,
                   true,
                   {"=" + kQuote}},
        SearchCase{"unbalanced_pattern_fails", "(", "((", false, true, true, false, false, {}},
        SearchCase{"dangling_quantifier_fails", "*a", "a", false, true, true, false, false, {}},
        // 0x81 0x40 is one character whose second byte is '@'.
        SearchCase{"never_matches_inside_a_character", "@", "\x81@x@", false, true, true, false, true, {"@"}},
        SearchCase{"no_case_folding_of_second_bytes", "a", "\xB0\x41", false, true, true, false, true, {}},
        SearchCase{
            "chinese_literal", kWen + "+", kZhong + kWen + kWen + "a", false, true, true, false, true, {kWen + kWen}},
        SearchCase{"unicode_escape", "\\u4E2D", "a" + kZhong, false, true, true, false, true, {kZhong}},
        SearchCase{"hex_escape", "\\x41", "zA", true, true, true, false, true, {"A"}},
        SearchCase{"negated_empty_class_takes_line_breaks", "a[^]b", "a\nb", false, true, true, false, true, {"a\nb"}},
        SearchCase{"unset_back_reference_matches_empty", "(a)?b\\1", "b", false, true, true, false, true, {"b"}},
        SearchCase{"word_class_is_ascii", "\\w+", kZhong + "ab" + kWen, false, true, true, false, true, {"ab"}},
        // Undecodable bytes come back exactly as they were.
        SearchCase{"invalid_bytes_kept", "x.+", "x\xFF\x80y", false, true, true, false, true, {"x\xFF\x80y"}},
        SearchCase{"zero_byte_in_subject", "b", std::string("a\0b", 3), false, true, true, false, true, {"b"}}),
    [](const testing::TestParamInfo<SearchCase> &c) { return std::string(c.param.name); });

TEST(RegexObject, SniffsTheCharsetOfAPage)
{
    // The tag is upper case, so the default case-ignoring search still finds the pattern's
    // lower-case "charset=".
    const Text page = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=UTF-8\">\r\n<title>x</title>";
    RegexObject regex;
    ASSERT_TRUE(regex.search(kCharsetPattern, page));
    EXPECT_EQ(regex.submatch_text(1, 1), "UTF-8");
    EXPECT_EQ(regex.submatch_count(), 1);

    // With case_sensitive true nothing matches, yet search returns true, and the submatches read
    // as empty and zero.
    ASSERT_TRUE(regex.search(kCharsetPattern, page, true));
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.submatch_text(1, 1), "");
    EXPECT_EQ(regex.submatch_count(), 0);
}

TEST(RegexObject, FirstIndexCountsCharactersAndOffsetsCountBytes)
{
    RegexObject regex;
    // Two characters take four bytes, so "abc" is at character index 2 but byte offset 4.
    ASSERT_TRUE(regex.search("abc", kZhong + kWen + "abc"));
    long long offset = 0;
    EXPECT_EQ(regex.match_text(1, &offset), "abc");
    EXPECT_EQ(regex.first_index(1), 2);
    EXPECT_EQ(offset, 4);
}

TEST(RegexObject, OffsetIsThatOfTheMatchItselfNotOfAnEarlierEqualText)
{
    // The third "ab" starts at character 9 but byte 12; byte 9 holds the second "ab".
    RegexObject regex;
    ASSERT_TRUE(regex.search("ab", kZhong + kZhong + kZhong + "ab ab ab"));
    ASSERT_EQ(regex.match_count(), 3);
    long long offset = 0;
    regex.match_text(3, &offset);
    EXPECT_EQ(regex.first_index(3), 9);
    EXPECT_EQ(offset, 12);
}

// "(a)b(a)" in kZhong + "aba": group 1 sits at byte 2, after the two-byte character, and group 2
// at byte 4.
TEST(RegexObject, SubmatchesCountFromOneWithTheirOwnOffsets)
{
    RegexObject regex;
    ASSERT_TRUE(regex.search("(a)b(a)", kZhong + "aba"));
    long long offset = 0;
    EXPECT_EQ(regex.submatch_text(1, 1, &offset), "a");
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(regex.submatch_text(1, 2, &offset), "a");
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(regex.submatch_count(), 2);
}

TEST(RegexObject, NumbersOutsideTheCollectionGiveEmptyTextAndMinusTwo)
{
    RegexObject regex;
    // In "xb" the only match is "b", at byte 1, taken by group 2 while group 1 takes no part.
    ASSERT_TRUE(regex.search("(a)|(b)", "xb"));
    long long offset = 0;
    EXPECT_EQ(regex.submatch_text(1, 1, &offset), ""); // took no part in the match
    EXPECT_EQ(offset, -2);
    EXPECT_EQ(regex.submatch_text(1, 2, &offset), "b");
    EXPECT_EQ(offset, 1);
    // With one match of two groups, match 0 or 2, group 0 or 3, and negatives all fall outside and
    // give "" and -2.
    for (const auto &[match, group] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 3}, {-1, -1}}) {
        offset = 0;
        EXPECT_EQ(regex.submatch_text(match, group, &offset), "");
        EXPECT_EQ(offset, -2);
    }
    for (const int match : {0, 2, -5}) {
        offset = 0;
        EXPECT_EQ(regex.match_text(match, &offset), "");
        EXPECT_EQ(offset, -2);
        // first_index marks an out-of-range match with -1, not the offsets' -2.
        EXPECT_EQ(regex.first_index(match), -1);
    }
}

TEST(RegexObject, FailedSearchLeavesNothingToRead)
{
    RegexObject regex;
    ASSERT_TRUE(regex.search("a", "aa"));
    // A pattern that does not compile clears the earlier search's matches, so nothing stale can be
    // read.
    EXPECT_FALSE(regex.search("(a", "aa"));
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.submatch_count(), 0);
    EXPECT_EQ(regex.match_text(1), "");
    // With no search result, replace gives "" rather than the subject.
    EXPECT_EQ(regex.replace("x"), "");
}

TEST(RegexObject, PatternIsTheOneSearchedWith)
{
    RegexObject regex;
    EXPECT_EQ(regex.get_pattern(), "");
    // With the quote token on, the stored pattern has the token turned into a plain quote; without
    // it the token stays as written.
    regex.search("a" + kQuote, "", false, true, true, true);
    EXPECT_EQ(regex.get_pattern(), "a\"");
    regex.search("a" + kQuote, "");
    EXPECT_EQ(regex.get_pattern(), "a" + kQuote);
}

// One search, always case-ignoring and multiline, and a replacement string with the exact text it
// must produce.
struct ReplaceCase {
    const char *name;
    Text pattern;
    Text subject;
    bool global;
    Text replacement;
    Text expected;
};

class RegexReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(RegexReplace, ExpandsReferencesLikeTheRegExpObject)
{
    const ReplaceCase &c = GetParam();
    RegexObject regex;
    ASSERT_TRUE(regex.search(c.pattern, c.subject, false, true, c.global));
    EXPECT_EQ(regex.replace(c.replacement), c.expected);
}

// In "$10" with only one group, "$1" is expanded and the "0" kept. In "x*" over "ab" the empty
// matches at 0, 1 and 2 give "-a-b-".
INSTANTIATE_TEST_SUITE_P(Cases, RegexReplace,
                         testing::Values(ReplaceCase{"groups", "(\\w+)@(\\w+)", "x a@b y", true, "$2-$1", "x b-a y"},
                                         ReplaceCase{"whole_match", "b", "abc", true, "[$&]", "a[b]c"},
                                         ReplaceCase{"before_and_after", "b", "abc", true, "<$`|$'>", "a<a|c>c"},
                                         ReplaceCase{"dollar", "b", "abc", true, "$$", "a$c"},
                                         ReplaceCase{"unknown_group_is_literal", "(b)", "abc", true, "$2$0", "a$2$0c"},
                                         ReplaceCase{"two_digits_fall_back_to_one", "(b)", "abc", true, "$10", "ab0c"},
                                         ReplaceCase{"trailing_dollar", "b", "abc", true, "$", "a$c"},
                                         ReplaceCase{"all_matches_when_global", "a", "aXa", true, "-", "-X-"},
                                         ReplaceCase{"first_match_otherwise", "a", "aXa", false, "-", "-Xa"},
                                         ReplaceCase{"no_match_keeps_subject", "q", "abc", true, "-", "abc"},
                                         ReplaceCase{"empty_matches", "x*", "ab", true, "-", "-a-b-"},
                                         ReplaceCase{"chinese_text", "a", kZhong + "a" + kWen + "a", true, kWen,
                                                     kZhong + kWen + kWen + kWen}),
                         [](const testing::TestParamInfo<ReplaceCase> &c) { return std::string(c.param.name); });

TEST(RegexObject, CopiesAreIndependent)
{
    RegexObject first;
    ASSERT_TRUE(first.search("(a)", "xa"));
    // The copy keeps its own results after the original searches again and finds nothing.
    RegexObject copy = first;
    ASSERT_TRUE(first.search("q", "xa"));
    EXPECT_EQ(copy.match_count(), 1);
    EXPECT_EQ(copy.submatch_text(1, 1), "a");
    EXPECT_EQ(first.match_count(), 0);
}

TEST(RegexObject, ThreadsWithTheirOwnObjectsDoNotDisturbEachOther)
{
    constexpr int kThreads = 8;
    // Each thread counts into its own slot, so no two threads write the same element.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const Text charset = "cs" + std::to_string(t);
            const Text page = "<html><head>" + kZhong + "<meta content=\"text/html; charset=" + charset + "\">";
            RegexObject regex;
            // Three hundred searches per thread raise the odds that any state shared between
            // objects would show up as a wrong charset.
            for (int i = 0; i < 300; ++i) {
                if (!regex.search(kCharsetPattern, page) || regex.submatch_text(1, 1) != charset)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

} // namespace
} // namespace lorvane
