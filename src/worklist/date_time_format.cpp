/*
 * Turns OLE dates into calendar fields by splitting each into a whole day and a rounded count of
 * seconds, then mapping the day through a 1970-based civil-date calculation shifted by the OLE
 * epoch; ole_date_from runs the same mapping backwards. format_date_time formats the date and time
 * pictures separately. format_part scans each picture for quoted literals, runs of field letters
 * and other characters, and append_field writes each run. status_stamp fixes both pictures and,
 * when called without an argument, uses the local time now.
 */
#include "worklist/date_time_format.h"

#include <array>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/local_time.h"
#include "text/gbk_literal.h"

namespace lorvane {
namespace {

constexpr double kFirstDay = -657434.0; // 1 January 100
constexpr double kLastDay = 2958466.0;  // the day after 31 December 9999
constexpr std::size_t kPartLimit = 49;  // a 50-character buffer with its terminator

// Days from 1 January 1970 to the given date of the proleptic Gregorian calendar.
constexpr long long days_from_civil(long long y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the end of the year, so only the month
    // lengths before it matter.
    y -= m <= 2 ? 1 : 0;
    // Floor division into 400-year eras of 146097 days, which also holds for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Five March-based months take 153 days. For April 1, (153·1 + 2)/5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1 January 1970 day 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int &year, int &month, int &day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Year of the era, corrected for the leap days every 4, 100 and 400 years; this runs the steps
    // of days_from_civil in reverse.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Maps the March-based month index back to 1..12, so index 10 becomes January.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

// The day number of OLE day 0, used to shift between the two day counts.
constexpr long long kOleEpoch = days_from_civil(1899, 12, 30);

const std::array<const char *, 7> kLongDays = {"星期日"_gbk, "星期一"_gbk, "星期二"_gbk, "星期三"_gbk,
                                               "星期四"_gbk, "星期五"_gbk, "星期六"_gbk}; // 星期日 … 星期六
const std::array<const char *, 7> kShortDays = {"周日"_gbk, "周一"_gbk, "周二"_gbk, "周三"_gbk,
                                                "周四"_gbk, "周五"_gbk, "周六"_gbk}; // 周日 … 周六
const std::array<const char *, 12> kLongMonths = {"一月"_gbk, "二月"_gbk, "三月"_gbk,   "四月"_gbk,
                                                  "五月"_gbk, "六月"_gbk, "七月"_gbk,   "八月"_gbk,
                                                  "九月"_gbk, "十月"_gbk, "十一月"_gbk, "十二月"_gbk}; // 一月 … 十二月
const char *const kMonthSuffix = "月"_gbk;
const char *const kEra = "公元"_gbk;
const char *const kMorning = "上午"_gbk;
const char *const kAfternoon = "下午"_gbk;

void append_number(Text &out, int value, bool two_digits)
{
    if (two_digits && value < 10)
        out += '0';
    out += std::to_string(value);
}

enum class PartKind { Date, Time };

// Appends the letter run `letter` x `count` of one picture kind; returns false when the letter
// is no field of that kind (it is then copied).
bool append_field(Text &out, PartKind kind, char letter, int count, const CalendarTime &t, bool force_24_hour)
{
    if (kind == PartKind::Date) {
        switch (letter) {
        case 'd':
            if (count <= 2)
                append_number(out, t.day, count == 2);
            else
                out += (count == 3 ? kShortDays : kLongDays)[static_cast<std::size_t>(t.day_of_week)];
            return true;
        case 'M':
            if (count <= 2) {
                append_number(out, t.month, count == 2);
            } else if (count == 3) {
                out += std::to_string(t.month);
                out += kMonthSuffix;
            } else {
                // MMMM and longer use the name table; months 1..12 index entries 0..11.
                out += kLongMonths[static_cast<std::size_t>(t.month - 1)];
            }
            return true;
        case 'y':
            if (count <= 2)
                append_number(out, t.year % 100, count == 2);
            else
                out += std::to_string(t.year);
            return true;
        case 'g':
            out += kEra;
            return true;
        default:
            return false;
        }
    }
    switch (letter) {
    case 'h':
    case 'H': {
        int hour = t.hour;
        if (letter == 'h' && !force_24_hour) {
            // On the 12-hour clock, hours 0 and 12 both show as 12 and hour 13 shows as 1.
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        append_number(out, hour, count >= 2);
        return true;
    }
    case 'm':
        append_number(out, t.minute, count >= 2);
        return true;
    case 's':
        append_number(out, t.second, count >= 2);
        return true;
    case 't': {
        const std::string_view marker = t.hour < 12 ? kMorning : kAfternoon;
        // In GBK each marker character takes two bytes, so t gives only the first character.
        out += count >= 2 ? marker : marker.substr(0, 2);
        return true;
    }
    default:
        return false;
    }
}

bool is_field_letter(PartKind kind, char c)
{
    return kind == PartKind::Date ? (c == 'd' || c == 'M' || c == 'y' || c == 'g')
                                  : (c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't');
}

Text format_part(std::string_view picture, PartKind kind, const CalendarTime &t, bool force_24_hour)
{
    Text out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // A quoted literal; '' inside it is one quote. An unclosed quote runs to the end.
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Whole GBK characters are copied, so a trailing byte in the ASCII range is never
                // read as a quote or a field letter.
                const std::size_t n = gbk_char_length(picture, i);
                out.append(picture.substr(i, n));
                i += n;
            }
            continue;
        }
        if (is_field_letter(kind, c)) {
            int count = 0;
            // The whole run of one letter is counted, so ddddd is read as dddd.
            while (i < picture.size() && picture[i] == c) {
                ++count;
                ++i;
            }
            append_field(out, kind, c, count, t, force_24_hour);
            continue;
        }
        const std::size_t n = gbk_char_length(picture, i);
        out.append(picture.substr(i, n));
        i += n;
    }
    // A part longer than 49 bytes is dropped entirely, not cut short.
    if (out.size() > kPartLimit)
        return {};
    return out;
}

} // namespace

std::optional<CalendarTime> calendar_from_ole_date(OleDate value)
{
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay)
        return std::nullopt;
    // trunc then fabs: −1.25 gives day −1 and fraction 0.25, which is 06:00 on 29 December 1899,
    // because the fraction counts forward.
    long long day = static_cast<long long>(std::trunc(value));
    const double fraction = std::fabs(value - static_cast<double>(day));
    long long seconds = std::llround(fraction * 86400.0);
    // Rounding can produce a full day; for example, 0.9999999 rounds to 86400 seconds and becomes
    // midnight of the next day.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    CalendarTime t;
    civil_from_days(kOleEpoch + day, t.year, t.month, t.day);
    // This check is needed because the roll-over above can pass the last allowed day.
    if (t.year > 9999)
        return std::nullopt;
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    // 30 December 1899 was a Saturday.
    t.day_of_week = static_cast<int>(((day % 7) + 7 + 6) % 7);
    return t;
}

OleDate ole_date_from(int year, int month, int day, int hour, int minute, int second)
{
    const long long days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
    // On a negative day the time fraction is subtracted, so 29 December 1899 06:00 gives −1 − 0.25
    // = −1.25.
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the time of day still counts forward, so it is subtracted from the day.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

OleDate ole_date_now()
{
    // tm counts years from 1900 and months from 0, hence the offsets.
    const std::tm local = platform::local_time(std::time(nullptr));
    return ole_date_from(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
}

Text format_date_time(OleDate value, std::string_view date_picture, std::string_view time_picture, bool force_24_hour)
{
    const std::optional<CalendarTime> t = calendar_from_ole_date(value);
    if (!t)
        return {};
    Text result;
    // A picture shorter than 3 bytes is skipped. "M-d" is exactly 3 bytes, so status_stamp keeps
    // it.
    if (date_picture.size() >= 3)
        result += format_part(date_picture, PartKind::Date, *t, force_24_hour);
    if (time_picture.size() >= 3)
        result += format_part(time_picture, PartKind::Time, *t, force_24_hour);
    return result;
}

Text status_stamp(OleDate value)
{
    return format_date_time(value, "M-d", " hh:mm:ss", false);
}

Text status_stamp()
{
    return status_stamp(ole_date_now());
}

} // namespace lorvane
