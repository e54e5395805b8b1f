/*
 * Tests reading leading numbers from text, picture-driven date and time formatting, conversion of
 * OLE dates to calendar fields, and the fixed status texts. The number and format tests are tables
 * of cases, each case naming itself for the generated test name and giving its input and expected
 * output. Texts are compared byte for byte, double-byte characters included, so both the parsers
 * and the formatters must treat a lead byte and its trail byte as one character.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "worklist/date_time_format.h"
#include "worklist/status_texts.h"
#include "worklist/text_number.h"

namespace lorvane {
namespace {

// One number case; name becomes the test's name through the last lambda of the instantiation.
struct NumberCase {
    const char *name;
    Text text;
    double value;
};

class TextToNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumber, ReadsTheLongestLeadingNumber)
{
    // Full-width digits, signs and points count as their ASCII forms, and reading stops at the
    // first byte that cannot continue a number. For example, "1 2" gives 1 and "3e+" gives 3
    // because an exponent without digits is dropped.
    EXPECT_DOUBLE_EQ(text_to_number(GetParam().text), GetParam().value);
}

// Adjacent literals such as "\xA1\xA1" "7" are split because a \x escape would otherwise swallow
// the following hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumber,
    testing::Values(NumberCase{"integer", "20", 20}, NumberCase{"leading_spaces", "   42abc", 42},
                    NumberCase{"ideographic_space",
                               "\xA1\xA1"
                               "7",
                               7},
                    NumberCase{"sign", "-3.5", -3.5}, NumberCase{"plus", "+8", 8},
                    NumberCase{"fraction_only", ".25", 0.25}, NumberCase{"trailing_point", "5.", 5},
                    NumberCase{"exponent", "1.5e3x", 1500}, NumberCase{"negative_exponent", "25E-1", 2.5},
                    NumberCase{"exponent_without_digits", "3e", 3},
                    NumberCase{"exponent_sign_without_digits", "3e+", 3}, NumberCase{"not_a_number", "abc", 0},
                    NumberCase{"empty", "", 0}, NumberCase{"point_alone", ".", 0}, NumberCase{"sign_alone", "-", 0},
                    NumberCase{"full_width_digits", "\xA3\xB1\xA3\xB2", 12},
                    NumberCase{"full_width_sign_and_point", "\xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB5", -1.5},
                    NumberCase{"full_width_plus", "\xA3\xAB\xA3\xB9", 9},
                    NumberCase{"mixed_widths",
                               "1\xA3\xB2"
                               "3",
                               123},
                    NumberCase{"other_double_byte_stops", "12\xD4\xAA", 12}, // 12元
                    NumberCase{"space_inside_stops", "1 2", 1}, NumberCase{"hex_is_not_read", "0x10", 0},
                    NumberCase{"infinity_word_is_not_read", "inf", 0}, NumberCase{"tab_is_no_space", "\t5", 0},
                    NumberCase{"tiny_is_zero", "1e-400", 0},
                    NumberCase{"tiny_without_exponent", "0." + Text(400, '0') + "1", 0}),
    [](const testing::TestParamInfo<NumberCase> &c) { return std::string(c.param.name); });

// Overflow gives ±infinity and underflow gives 0, even with exponents at INT64_MAX. text_to_int32
// truncates toward zero (-7.9 gives -7) and clamps to the int32 limits, so 1e12 gives 2147483647.
TEST(TextToNumberRange, HugeNumbersAreInfiniteAndIntegersAreHeld)
{
    EXPECT_EQ(text_to_number("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(text_to_number("-" + Text(400, '9')), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(text_to_number("1e99999999999999999999999"), std::numeric_limits<double>::infinity());
    // Exponents at the very edge of a 64-bit integer, with leading digits that push them over.
    EXPECT_EQ(text_to_number("20e9223372036854775807"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(text_to_number("0.001e-9223372036854775807"), 0.0);
    EXPECT_EQ(text_to_number("-20e9223372036854775807"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(text_to_int32("20"), 20);
    EXPECT_EQ(text_to_int32("-7.9"), -7);
    EXPECT_EQ(text_to_int32("1e12"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(text_to_int32("-1e400"), std::numeric_limits<std::int32_t>::min());
}

struct FormatCase {
    const char *name;
    OleDate value;
    Text date_picture;
    Text time_picture;
    bool force_24_hour;
    Text expected;
};

class FormatDateTime : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTime, FollowsThePictures)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(format_date_time(c.value, c.date_picture, c.time_picture, c.force_24_hour), c.expected);
}

// Arguments are year, month, day, hour, minute and second, as used throughout these cases.
const OleDate kMarch7 = ole_date_from(2024, 3, 7, 14, 5, 9);   // a Thursday
const OleDate kMorning = ole_date_from(2009, 11, 22, 0, 7, 3); // a Sunday

// The date and time parts are joined with no separator, so "yyyy-MM-dd" and "HH:mm:ss" give
// "2024-03-0714:05:09". h is a twelve-hour clock in which hour 0 shows as 12 and 14 as "02".
// Quotes mark literals, with a doubled quote giving one quote. Two-letter pictures such as "Md" or
// "hh", and a fifty-byte picture, drop their part. 3e6 and NaN give an empty result. The
// 1899-12-29 case is a negative date whose time must still come out as 06:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDateTime,
    testing::Values(FormatCase{"stamp_pictures", kMarch7, "M-d", " hh:mm:ss", false, "3-7 02:05:09"},
                    FormatCase{"two_digit_fields", kMarch7, "yyyy-MM-dd", "HH:mm:ss", false, "2024-03-0714:05:09"},
                    FormatCase{"short_fields", kMorning, "y/M/d", "h:m:s", false, "9/11/2212:7:3"},
                    FormatCase{"midnight_is_twelve", kMorning, "", "h:mm tt", false, "12:07 \xC9\xCF\xCE\xE7"}, // 上午
                    FormatCase{"afternoon_marker", kMarch7, "", "hh t", false, "02 \xCF\xC2"},                  // 下
                    FormatCase{"force_24_hour", kMarch7, "", "hh:mm", true, "14:05"},
                    FormatCase{"capital_h", kMorning, "", "H:mm", false, "0:07"},
                    FormatCase{
                        "weekday_and_month_names", kMarch7, "ddd dddd MMM MMMM", "", false,
                        "\xD6\xDC\xCB\xC4 \xD0\xC7\xC6\xDA\xCB\xC4 3\xD4\xC2 \xC8\xFD\xD4\xC2"}, // 周四 星期四 3月 三月
                    FormatCase{"sunday", kMorning, "dddd", "", false, "\xD0\xC7\xC6\xDA\xC8\xD5"},
                    FormatCase{"quoted_literals", kMarch7, "'day' d 'o''clock'", "", false, "day 7 o'clock"},
                    FormatCase{"gbk_literal_is_not_a_letter", kMarch7,
                               "M\xD4\xC2"
                               "d\xC8\xD5",
                               "", false,
                               "3\xD4\xC2"
                               "7\xC8\xD5"}, // 3月7日
                    // 0xBC 0x64 is one character whose second byte is 'd': it must not become the day.
                    FormatCase{"trail_byte_d_is_copied", kMarch7,
                               "\xBC"
                               "d-M",
                               "", false,
                               "\xBC"
                               "d-3"},
                    FormatCase{"time_letters_in_date_picture_are_copied", kMarch7, "d h", "", false, "7 h"},
                    FormatCase{"short_date_picture_gives_time_only", kMarch7, "Md", " hh:mm:ss", false, " 02:05:09"},
                    FormatCase{"short_time_picture_gives_date_only", kMarch7, "M-d", "hh", false, "3-7"},
                    FormatCase{"era", kMarch7, "gg yyyy", "", false, "\xB9\xAB\xD4\xAA 2024"},
                    FormatCase{"part_too_long_for_the_buffer", kMarch7, Text(50, 'x'), "HH:mm", false, "14:05"},
                    FormatCase{"out_of_range", 3e6, "M-d", " hh:mm:ss", false, ""},
                    FormatCase{"not_a_number", std::nan(""), "M-d", " hh:mm:ss", false, ""},
                    FormatCase{"before_the_epoch", ole_date_from(1899, 12, 29, 6, 0, 0), "yyyy-MM-dd", " HH:mm", false,
                               "1899-12-29 06:00"}),
    [](const testing::TestParamInfo<FormatCase> &c) { return std::string(c.param.name); });

TEST(StatusStamp, UsesTwelveHourClockWithoutMarker)
{
    // The clock has twelve hours with a zero-padded hour and no marker, so 23:59:58 shows as
    // 11:59:58, while month and day are unpadded ("1-5"). The current time is checked only by its
    // shape.
    EXPECT_EQ(status_stamp(ole_date_from(2023, 12, 31, 23, 59, 58)), "12-31 11:59:58");
    EXPECT_EQ(status_stamp(ole_date_from(2024, 1, 5, 12, 0, 0)), "1-5 12:00:00");
    EXPECT_TRUE(std::regex_match(status_stamp(), std::regex(R"(\d{1,2}-\d{1,2} \d\d:\d\d:\d\d)")));
}

TEST(CalendarFromOleDate, RoundsToTheSecondAndKnowsTheRange)
{
    // OLE date 0.0 is 1899-12-30 at midnight.
    EXPECT_EQ(calendar_from_ole_date(0.0), (CalendarTime{1899, 12, 30, 0, 0, 0, 6}));
    // 1e-7 days is about 0.0086 s, so rounding to the whole second carries into midnight of the
    // 31st.
    const std::optional<CalendarTime> almost_midnight = calendar_from_ole_date(1.0 - 1e-7);
    ASSERT_TRUE(almost_midnight);
    EXPECT_EQ(almost_midnight->day, 31);
    EXPECT_EQ(almost_midnight->hour, 0);
    // Dates from 100-01-01 up to 9999-12-31 23:59:59 are accepted, and one step outside that range
    // on either side gives nullopt.
    EXPECT_TRUE(calendar_from_ole_date(ole_date_from(9999, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(calendar_from_ole_date(ole_date_from(10000, 1, 1)));
    EXPECT_TRUE(calendar_from_ole_date(ole_date_from(100, 1, 1)));
    EXPECT_FALSE(calendar_from_ole_date(ole_date_from(99, 12, 31)));
}

// Statuses 1 to 4 have fixed names and 5 gives an empty one. Each message puts the stamp s first
// and the catalogue name in the middle, and the count is appended as decimal digits.
TEST(StatusTexts, ReadAsTheTableSays)
{
    const Text s = "1-2 03:04:05";
    const Text calis = catalogue_status_name(2);
    EXPECT_EQ(calis, "calis\xBF\xE2");
    EXPECT_EQ(catalogue_status_name(1), "\xB2\xC9\xB7\xC3\xBF\xE2"); // 采访库
    EXPECT_EQ(catalogue_status_name(3), "\xB9\xFA\xCD\xBC\xBF\xE2"); // 国图库
    EXPECT_EQ(catalogue_status_name(4), "\xC0\xFA\xCA\xB7\xBF\xE2"); // 历史库
    EXPECT_EQ(catalogue_status_name(5), "");
    EXPECT_EQ(status_querying(), "   \xD5\xFD\xD4\xDA\xB2\xE9\xD1\xAF...");
    // 开始在calis库查询全部数据！ / 在calis库查询全部数据结束！
    EXPECT_EQ(status_query_all_started(s, calis),
              s + "\xBF\xAA\xCA\xBC\xD4\xDA" + calis + "\xB2\xE9\xD1\xAF\xC8\xAB\xB2\xBF\xCA\xFD\xBE\xDD\xA3\xA1");
    EXPECT_EQ(status_query_all_finished(s, calis),
              s + "\xD4\xDA" + calis + "\xB2\xE9\xD1\xAF\xC8\xAB\xB2\xBF\xCA\xFD\xBE\xDD\xBD\xE1\xCA\xF8\xA3\xA1");
    // 开始在calis库查询选中数据 / 在calis库查询选中数据结束
    EXPECT_EQ(status_query_checked_started(s, calis),
              s + "\xBF\xAA\xCA\xBC\xD4\xDA" + calis + "\xB2\xE9\xD1\xAF\xD1\xA1\xD6\xD0\xCA\xFD\xBE\xDD");
    EXPECT_EQ(status_query_checked_finished(s, calis),
              s + "\xD4\xDA" + calis + "\xB2\xE9\xD1\xAF\xD1\xA1\xD6\xD0\xCA\xFD\xBE\xDD\xBD\xE1\xCA\xF8");
    // 四个数据库一键查询完成，未命中数据：12
    EXPECT_EQ(status_four_catalogues_finished(s, 12),
              s + "\xCB\xC4\xB8\xF6\xCA\xFD\xBE\xDD\xBF\xE2\xD2\xBB\xBC\xFC\xB2\xE9\xD1\xAF\xCD\xEA\xB3\xC9\xA3\xAC\xCE"
                  "\xB4\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD\xA3\xBA"
                  "12");
}

} // namespace
} // namespace lorvane
