#include <gtest/gtest.h>

#include "text/encoding.h"
#include "text/percent_codec.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

// GBK bytes of a few characters, spelled out so the test does not depend on the source encoding.
const Text kZhong = "\xD6\xD0"; // 中
const Text kWen = "\xCE\xC4";   // 文

struct BetweenCase {
    const char *name;
    Text text;
    Text start;
    Text end;
    long long position;
    bool ignore_case;
    Text expected;
};

class TextBetween : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetween, CutsTheValue)
{
    const BetweenCase &c = GetParam();
    EXPECT_EQ(text_between(c.text, c.start, c.end, c.position, c.ignore_case), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetween,
    testing::Values(BetweenCase{"no_start_marker", "x y", "version=\"", "\"", 0, false, ""},
                    BetweenCase{"plain", "x version=\"1.3\" y", "version=\"", "\"", 0, false, "1.3"},
                    BetweenCase{"quote_token", "x version=\"1.3\" y", "version=#\xD2\xFD\xBA\xC5", "\"", 0, false,
                                "1.3"},
                    BetweenCase{"end_only_before_start", "\" version=\"1.3", "version=\"", "\"", 0, false, ""},
                    BetweenCase{"adjacent_markers", "<a></a>", "<a>", "</a>", 0, false, ""},
                    BetweenCase{"start_position", "<a>1</a><a>2</a>", "<a>", "</a>", 2, false, "2"},
                    BetweenCase{"position_zero_is_start", "<a>1</a>", "<a>", "</a>", -4, false, "1"},
                    BetweenCase{"ignore_case", "<A>x</A>", "<a>", "</a>", 0, true, "x"},
                    BetweenCase{"case_matters_by_default", "<A>x</A>", "<a>", "</a>", 0, false, ""},
                    // "\xB0[" is one character whose second byte is '[': no marker starts there.
                    BetweenCase{"marker_inside_double_byte", "\xB0[a]x[a]y[/a]", "[a]", "[/a]", 0, false, "y"},
                    // A byte below 0x40 cannot be a second byte: "\xB0<" is two characters.
                    BetweenCase{"lead_byte_before_ascii", "\xB0<b>1</b>", "<b>", "</b>", 0, false, "1"},
                    // B0 41 and B0 61 are two different characters; ignoring case must not fold
                    // their second bytes into one.
                    // 81 41 is one character: a search from its second byte starts after it.
                    BetweenCase{"start_on_second_byte", "\x81\x41=1;", "A=", ";", 2, false, ""},
                    BetweenCase{"start_on_second_byte_finds_later", "\x81\x41=1;A=2;", "A=", ";", 2, false, "2"},
                    BetweenCase{"start_on_lead_byte", "\x81\x41=1;A=2;", "A=", ";", 1, false, "2"},
                    // A start marker whose last byte is a lone lead byte would end inside 81 41.
                    BetweenCase{"marker_ending_in_lead_byte", "x\x81\x41=1;", "x\x81", ";", 0, false, ""},
                    BetweenCase{"marker_ending_in_lead_byte_before_ascii", "x\x81=1;", "x\x81", ";", 0, false, "=1"},
                    BetweenCase{"ignore_case_keeps_chinese_apart", "<\xB0\x41>1<\xB0\x61>2</\xB0\x61>", "<\xB0\x61>",
                                "</\xB0\x61>", 0, true, "2"}),
    [](const testing::TestParamInfo<BetweenCase> &c) { return std::string(c.param.name); });

TEST(TextBetweenGbk, SkipsTrailBytesThatLookLikeTheMarker)
{
    // 0x81 0x40 is one character; its second byte is '@'.
    EXPECT_EQ(text_between("\x81@x@y@", "@", "@"), "y");
}

TEST(FindText, IgnoringCaseFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(find_text("\xB0\x41", "\xB0\x61", 0, true), std::string_view::npos);
    EXPECT_EQ(find_text("x\xB0\x41Q", "\xB0\x41q", 0, true), 1u);
    EXPECT_EQ(find_text("xCOOKIE", "cookie", 0, true), 1u);
}

TEST(PercentEncode, KeepsSafeCharactersOnlyWhenAsked)
{
    EXPECT_EQ(percent_encode("a b/c_d.e-f", true, true), "a%20b%2Fc%5Fd.e-f");
    EXPECT_EQ(percent_encode("ab"), "%61%62");
    EXPECT_EQ(percent_encode(""), "");
    EXPECT_EQ(percent_encode(kZhong, false, true), "%E4%B8%AD");
    EXPECT_EQ(percent_encode(kZhong), "%D6%D0");
}

TEST(PercentDecode, DecodesEscapesAndKeepsEverythingElse)
{
    EXPECT_EQ(percent_decode("%e4%b8%ad", true), kZhong);
    EXPECT_EQ(percent_decode("a+b"), "a+b");
    EXPECT_EQ(percent_decode("%41%4a"), "AJ");
    EXPECT_EQ(percent_decode("100%"), "100%");
    EXPECT_EQ(percent_decode("%4"), "%4");
    EXPECT_EQ(percent_decode("%zz1"), "%zz1");
    EXPECT_EQ(percent_decode("%00x"), std::string("\0x", 2));
}

TEST(Conversions, RoundTripGbkThroughUtf8)
{
    const Text gbk = "ISBN " + kZhong + kWen + " \xA1\xA1 \x80";
    const Text utf8 = gbk_to_utf8(gbk);
    EXPECT_EQ(utf8, "ISBN \xE4\xB8\xAD\xE6\x96\x87 \xE3\x80\x80 \xE2\x82\xAC");
    EXPECT_EQ(utf8_to_gbk(utf8), gbk);
}

TEST(Conversions, InvalidBytesNeverCrashAndBecomeReplacements)
{
    EXPECT_EQ(gbk_to_utf8("a\xFF"), "a\xEF\xBF\xBD");
    EXPECT_EQ(gbk_to_utf8("a\xD6"), "a\xEF\xBF\xBD");       // lone lead byte at the end
    EXPECT_EQ(gbk_to_utf8("\xD6 x"), "\xEF\xBF\xBD x");     // lead byte before a space
    EXPECT_EQ(utf8_to_gbk("a\xC3"), "a?");                  // cut UTF-8 sequence
    EXPECT_EQ(utf8_to_gbk("\xF0\x9F\x98\x80"), "?");        // no GBK character for it
    EXPECT_EQ(gbk_to_utf8(std::string("ab\0cd", 5)), "ab"); // a text ends at its zero byte
}

TEST(Conversions, Utf16BuffersEndWithAZeroUnit)
{
    EXPECT_EQ(multibyte_to_utf16("AB", kCodePageGbk, true), std::string("A\0B\0\0\0", 6));
    EXPECT_EQ(multibyte_to_utf16(kZhong, kCodePageGbk, true), std::string("\x2D\x4E\0\0", 4));
    EXPECT_EQ(multibyte_to_utf16("\xE4\xB8\xAD", 0, false), std::string("\x2D\x4E\0\0", 4));
    EXPECT_EQ(utf16_to_multibyte(std::string("\x2D\x4E\0\0", 4), kCodePageUtf8, true), "\xE4\xB8\xAD");
    EXPECT_EQ(utf16_to_multibyte(std::string("\x2D\x4E\0\0", 4), 0, false), kZhong);
    EXPECT_EQ(utf16_to_multibyte(std::string("A\0\0\0B\0", 6), kCodePageGbk, true), "A");
}

TEST(Conversions, OtherCodePagesKeepUtf16Aligned)
{
#ifdef _WIN32
    // Windows' code page 1252 gives the five bytes iconv leaves undefined the C1 controls of the
    // same number.
    EXPECT_EQ(multibyte_to_utf16("a\x81z", 1252, true), std::string("a\0\x81\0z\0\0\0", 8));
#else
    // A byte that code page 1252 does not define becomes one whole U+FFFD unit.
    EXPECT_EQ(multibyte_to_utf16("a\x81z", 1252, true), std::string("a\0\xFD\xFFz\0\0\0", 8));
#endif
    // A character that code page 1252 lacks becomes one '?', a surrogate pair too.
    EXPECT_EQ(utf16_to_multibyte(std::string("\x2D\x4E"
                                             "A\0\0\0",
                                             6),
                                 1252, true),
              "?A");
    EXPECT_EQ(utf16_to_multibyte(std::string("\x3D\xD8\x00\xDE"
                                             "A\0\0\0",
                                             8),
                                 1252, true),
              "?A");
    EXPECT_EQ(utf16_to_multibyte(std::string("\xE9\0\0\0", 4), 1252, true), "\xE9");
}

TEST(Conversions, UnknownCodePageGivesNoCharacters)
{
    EXPECT_EQ(multibyte_to_utf16("AB", 12345, true), std::string("\0\0", 2));
    EXPECT_EQ(utf16_to_multibyte(std::string("A\0B\0\0\0", 6), 12345, true), "");
}

TEST(Conversions, NamedCharsetToGbk)
{
    EXPECT_EQ(charset_to_gbk("\xE4\xB8\xAD", "utf-8"), kZhong);
    EXPECT_EQ(charset_to_gbk("\xD6\xD0", "GBK"), kZhong);
    EXPECT_EQ(charset_to_gbk("raw", "no-such-charset"), "raw");
}

TEST(Trim, RemovesHalfAndFullWidthSpaces)
{
    EXPECT_EQ(trim_spaces(" \xA1\xA1 978 \xA1\xA1"), "978");
    // "\xB0\xA1" + "\xA1" ends in A1 A1 without being a full-width space.
    EXPECT_EQ(trim_spaces("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
    EXPECT_EQ(trim_spaces("   "), "");
}

} // namespace
} // namespace lorvane
