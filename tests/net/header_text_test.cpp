/*
 * Pins down the text helpers used around the HTTP requests: conversion between GBK text and
 * two-byte wide units, splitting and trimming header text, reading one header's value, reducing a
 * Set-Cookie line to its pair, merging cookie texts, and turning a method index into a verb. Most
 * groups are value-parameterised suites whose rows carry a name, and case_name turns that name
 * into the gtest case label so a failing row reports by it. The merge suite also checks both
 * arguments afterwards, because merge_cookie_texts rewrites its caller's strings as well as
 * returning the result.
 */
#include <gtest/gtest.h>

#include "net/cookie_text.h"
#include "net/header_text.h"
#include "net/http_method.h"
#include "net/wide_bytes.h"

namespace lorvane {
namespace {

const Text kZhong = "\xD6\xD0";     // 中
const Text kFullSpace = "\xA1\xA1"; // GBK full-width space

// gtest accepts only letters, digits and underscores in case labels, and each label must be unique
// within its suite, so every row's name is written with underscores.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case> &c)
{
    return std::string(c.param.name);
}

TEST(WideBytes, ConvertsWithTerminatorUnlessDropped)
{
    // Two characters become four bytes, and the zero unit adds two more: 6 in all.
    EXPECT_EQ(to_wide_bytes("AB"), Bytes("A\0B\0\0\0", 6));
    EXPECT_EQ(to_wide_bytes("AB", true), Bytes("A\0B\0", 4));
    // Empty input gives no bytes at all, not even the terminator, whether or not dropping was
    // asked for.
    EXPECT_EQ(to_wide_bytes(""), Bytes());
    EXPECT_EQ(to_wide_bytes("", true), Bytes());
    // The two GBK bytes become a single unit stored low byte first, followed by the two-byte
    // terminator.
    EXPECT_EQ(to_wide_bytes(kZhong), Bytes("\x2D\x4E\0\0", 4)); // U+4E2D
    // Conversion stops at the embedded zero, so only "A" and the terminator come out.
    EXPECT_EQ(to_wide_bytes(Text("A\0B", 3)), Bytes("A\0\0\0", 4)) << "read up to the first zero byte";
}

TEST(WideBytes, ConvertsBackUpToTheFirstZeroUnit)
{
    EXPECT_EQ(from_wide_bytes(Bytes("A\0B\0\0\0", 6)), "AB");
    // The unit after the zero unit is ignored.
    EXPECT_EQ(from_wide_bytes(Bytes("\x2D\x4E\0\0X\0", 6)), kZhong);
    EXPECT_EQ(from_wide_bytes(Bytes("A\0B\0", 4)), "AB") << "no terminator needed";
    EXPECT_EQ(from_wide_bytes(Bytes()), "");
    // A round trip keeps mixed ASCII and GBK text unchanged.
    EXPECT_EQ(from_wide_bytes(to_wide_bytes("Set-Cookie: " + kZhong)), "Set-Cookie: " + kZhong);
}

// One row: the text to split, its separator and the exact list that split_text must return.
struct SplitCase {
    const char *name;
    Text text;
    Text separator;
    std::vector<Text> expected;
};

class SplitText : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitText, FollowsTheSplittingRules)
{
    EXPECT_EQ(split_text(GetParam().text, GetParam().separator), GetParam().expected);
}

// An empty text gives no items and a trailing separator adds none, but a leading or doubled
// separator keeps an empty item; a text that is nothing but the separator gives one empty item.
INSTANTIATE_TEST_SUITE_P(Cases, SplitText,
                         testing::Values(SplitCase{"empty_text_no_items", "", "; ", {}},
                                         SplitCase{"no_separator", "a=1", "; ", {"a=1"}},
                                         SplitCase{"two_items", "a=1; b=2", "; ", {"a=1", "b=2"}},
                                         SplitCase{"trailing_separator_adds_nothing", "a=1; ", "; ", {"a=1"}},
                                         SplitCase{"leading_separator_keeps_empty", "; a", "; ", {"", "a"}},
                                         SplitCase{"empty_between", "a; ; b", "; ", {"a", "", "b"}},
                                         SplitCase{"only_separator", "\r\n", "\r\n", {""}}),
                         case_name<SplitCase>);

// Shared by the header-name and Set-Cookie suites: one input and the single text it must turn
// into.
struct TextCase {
    const char *name;
    Text input;
    Text expected;
};

class NormalizeHeaderNames : public testing::TestWithParam<TextCase> {};

TEST_P(NormalizeHeaderNames, CapitalisesNamesAndDropsLinesWithoutColon)
{
    EXPECT_EQ(normalize_header_names(GetParam().input), GetParam().expected);
}

// Only the first letter of the name and each letter after a dash are raised; other letters, the
// value and a GBK lead byte stay as they are. Lines without a colon, blank lines included, are
// dropped, and the kept lines are joined by CRLF with no CRLF after the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeHeaderNames,
    testing::Values(TextCase{"dashed_name", "content-type: x", "Content-Type: x"},
                    TextCase{"rest_of_word_unchanged", "USER-agent: y", "USER-Agent: y"},
                    TextCase{"line_without_colon_dropped", "accept: a\r\nno colon here", "Accept: a"},
                    TextCase{"blank_line_dropped", "a: 1\r\n\r\nb: 2", "A: 1\r\nB: 2"},
                    TextCase{"final_crlf_removed", "cache-control: no-cache\r\n", "Cache-Control: no-cache"},
                    TextCase{"value_untouched", "x-test: lower case: value", "X-Test: lower case: value"},
                    TextCase{"no_space_after_colon_kept", "host:example", "Host:example"},
                    TextCase{"double_dash", "a--b: 1", "A--B: 1"},
                    TextCase{"chinese_first_character", kZhong + "-abc: v", kZhong + "-Abc: v"},
                    TextCase{"empty_name", ": v", ": v"}, TextCase{"nothing_kept", "no colon", ""},
                    TextCase{"empty", "", ""}),
    case_name<TextCase>);

struct ValueCase {
    const char *name;
    Text block;
    Text key;
    Text expected;
};

class HeaderValue : public testing::TestWithParam<ValueCase> {};

TEST_P(HeaderValue, ReadsTheFirstLineThatBeginsWithTheName)
{
    EXPECT_EQ(header_value(GetParam().block, GetParam().key), GetParam().expected);
}

// The match is case-sensitive and must be at the start of a line. The value is read only when that
// line holds "name: " with the space, and it is the text after the last such occurrence, so "A: A:
// x" gives "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderValue,
    testing::Values(ValueCase{"plain", "Accept: x\r\nConnection: keep-alive", "Connection", "keep-alive"},
                    ValueCase{"no_space_after_colon", "Connection:keep-alive", "Connection", ""},
                    ValueCase{"case_sensitive", "connection: keep-alive", "Connection", ""},
                    ValueCase{"missing", "Accept: x", "Connection", ""},
                    ValueCase{"line_must_begin_with_name", "X-Connection: a\r\nConnection: b", "Connection", "b"},
                    // The first line beginning with the name decides, even when it lacks "name: ".
                    ValueCase{"first_matching_line_decides", "Connection-Id: a\r\nConnection: b", "Connection", ""},
                    ValueCase{"after_last_occurrence", "A: A: x", "A", "x"},
                    ValueCase{"empty_value", "Connection: ", "Connection", ""}),
    case_name<ValueCase>);

struct LineCase {
    const char *name;
    Text line;
    Text expected_name;
    Text expected_value;
};

class HeaderLine : public testing::TestWithParam<LineCase> {};

TEST_P(HeaderLine, SplitsAtTheFirstColonAndTrims)
{
    EXPECT_EQ(header_name(GetParam().line), GetParam().expected_name);
    EXPECT_EQ(header_line_value(GetParam().line), GetParam().expected_value);
}

// The line is split at its first colon and both parts are trimmed of ASCII and GBK full-width
// spaces; a line without a colon gives two empty texts.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderLine,
                         testing::Values(LineCase{"plain", "X-Test: 1", "X-Test", "1"},
                                         LineCase{"spaces_trimmed", "  Cookie :  a=1  ", "Cookie", "a=1"},
                                         LineCase{"full_width_spaces_trimmed",
                                                  kFullSpace + "A:" + kFullSpace + "v" + kFullSpace, "A", "v"},
                                         LineCase{"first_colon", "Host: a:8080", "Host", "a:8080"},
                                         LineCase{"no_colon", "no colon", "", ""}, LineCase{"empty", "", "", ""}),
                         case_name<LineCase>);

struct BeforeCase {
    const char *name;
    Text text;
    Text separator;
    Text expected;
};

class TextBefore : public testing::TestWithParam<BeforeCase> {};

TEST_P(TextBefore, GivesTheTextBeforeTheFirstSeparator)
{
    EXPECT_EQ(text_before(GetParam().text, GetParam().separator), GetParam().expected);
}

// A missing separator gives an empty text rather than the whole input, while an empty separator
// gives the whole input; matching is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Cases, TextBefore,
                         testing::Values(BeforeCase{"plain", "Set-Cookie: a=1", ": ", "Set-Cookie"},
                                         BeforeCase{"separator_at_start", ": x", ": ", ""},
                                         BeforeCase{"missing", "Set-Cookie:a=1", ": ", ""},
                                         BeforeCase{"empty_separator", "abc", "", "abc"},
                                         BeforeCase{"case_sensitive", "aXb", "x", ""},
                                         BeforeCase{"first_occurrence", "a: b: c", ": ", "a"}),
                         case_name<BeforeCase>);

class SetCookieValue : public testing::TestWithParam<TextCase> {};

TEST_P(SetCookieValue, TakesThePairWithoutAttributes)
{
    EXPECT_EQ(set_cookie_value(GetParam().input), GetParam().expected);
}

// The pair is trimmed, including GBK full-width spaces, and a trailing ';' with nothing after it
// still leaves just the pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetCookieValue,
    testing::Values(TextCase{"with_attributes", "Set-Cookie: sid=ABC; path=/", "sid=ABC"},
                    TextCase{"without_attributes", "Set-Cookie: sid=ABC", "sid=ABC"},
                    TextCase{"trailing_semicolon", "Set-Cookie: sid=ABC;", "sid=ABC"},
                    // Without ';' the prefix is removed in any case; with one it must match exactly.
                    TextCase{"lower_case_prefix_without_attributes", "set-cookie: sid=1", "sid=1"},
                    TextCase{"lower_case_prefix_with_attributes", "set-cookie: sid=1; path=/", ""},
                    TextCase{"full_width_space_trimmed", "Set-Cookie:" + kFullSpace + "a=1", "a=1"},
                    TextCase{"chinese_value", "Set-Cookie: n=" + kZhong + "; path=/", "n=" + kZhong},
                    TextCase{"empty", "", ""}),
    case_name<TextCase>);

// expected_new_after is what the received-cookie argument holds after the call, since the merge
// may trim it in place.
struct MergeCase {
    const char *name;
    Text old_cookies;
    Text new_cookies;
    Text expected;
    Text expected_new_after;
};

class MergeCookieTexts : public testing::TestWithParam<MergeCase> {};

// Copies are passed because the function writes the merged text back into old_cookies and may
// alter new_cookies.
TEST_P(MergeCookieTexts, MergesAndLeavesTheResultInTheSentCookies)
{
    const MergeCase &c = GetParam();
    Text old_cookies = c.old_cookies;
    Text new_cookies = c.new_cookies;
    EXPECT_EQ(merge_cookie_texts(old_cookies, new_cookies), c.expected);
    EXPECT_EQ(old_cookies, c.expected);
    EXPECT_EQ(new_cookies, c.expected_new_after);
}

// Received items come first and win over sent items of the same name; sent items follow in their
// own order. Trace of the first row: b=3 and c=4 are taken, b=2 is skipped because b is taken,
// then a=1 is appended, giving "b=3; c=4; a=1". Items valued "deleted" are dropped, names are
// compared trimmed and case-sensitively, and an item without '=' counts as a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookieTexts,
    testing::Values(MergeCase{"received_win_sent_follow", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3; c=4"},
                    MergeCase{"deleted_dropped", "a=1; b=2", "b=deleted", "a=1", "b=deleted"},
                    MergeCase{"trailing_semicolon", "a=1;", "", "a=1", ""},
                    MergeCase{"new_trimmed_in_place", "", "  b=3;", "b=3", "b=3; "},
                    MergeCase{"full_width_spaces_trimmed", kFullSpace + "a=1" + kFullSpace, "", "a=1", ""},
                    MergeCase{"names_compared_trimmed", "a =1", "a=2", "a=2", "a=2"},
                    MergeCase{"names_case_sensitive", "A=1", "a=2", "a=2; A=1", "a=2"},
                    MergeCase{"item_without_equals_is_a_name", "flag", "flag", "flag", "flag"},
                    MergeCase{"repeated_items_kept_once", "", "a=1; a=1; b=2", "a=1; b=2", "a=1; a=1; b=2"},
                    // The second sent 'a' meets the first one already taken over.
                    MergeCase{"sent_repeats_of_a_name_kept_once", "a=1; a=2", "", "a=1", ""},
                    MergeCase{"only_deleted", "", "x=deleted", "", "x=deleted"},
                    MergeCase{"both_empty", "", "", "", ""}),
    case_name<MergeCase>);

// Indexes 0 to 7 map to the listed verbs; any index outside that range, negative ones included,
// gives GET.
TEST(HttpMethodVerb, MapsTheIndexAndFallsBackToGet)
{
    const std::vector<std::string_view> verbs = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(http_method_verb(i), verbs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(http_method_verb(8), "GET");
    EXPECT_EQ(http_method_verb(-1), "GET");
}

} // namespace
} // namespace lorvane
