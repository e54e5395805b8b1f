#pragma once
// Date and time pictures as the Windows date and time formatting functions read them, with the
// names of the Chinese (PRC) locale, and the time stamp of the status texts.
#include <optional>
#include <string_view>

#include "text/text.h"

namespace lorvane {

// A date-time value in the OLE automation form: days since 30 December 1899, the fraction the
// time of day (for negative values the fraction still counts forward from that day's midnight).
using OleDate = double;

struct CalendarTime {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int day_of_week = 6; // 0 Sunday .. 6 Saturday
    friend bool operator==(const CalendarTime &, const CalendarTime &) = default;
};

// Fields of a date from year 100 to 9999, rounded to the second; nullopt outside that range.
std::optional<CalendarTime> calendar_from_ole_date(OleDate value);
OleDate ole_date_from(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
OleDate ole_date_now(); // local time

// The date part formatted with `date_picture` (when it has at least 3 bytes) followed by the
// time part formatted with `time_picture` (likewise); empty when `value` is out of range. A part
// that would not fit in 49 bytes is left empty.
//
// Date letters: d dd (day), ddd dddd (weekday: 周一, 星期一), M MM (month), MMM MMMM (1月, 一月),
// y yy (year in century), yyy and longer (full year), g gg (era: 公元). Time letters: h hh
// (12-hour clock, or 24-hour when `force_24_hour`), H HH (24-hour), m mm, s ss, t tt (上 / 上午,
// 下 / 下午). A letter run longer than its longest form is read as that form. Text in single
// quotes is copied ('' is one quote); any other character, double-byte ones included, is copied.
Text format_date_time(OleDate value, std::string_view date_picture, std::string_view time_picture,
                      bool force_24_hour = false);

// "M-d" + " hh:mm:ss": 7 March 14:05:09 gives "3-7 02:05:09" (12-hour, no AM/PM marker).
Text status_stamp(OleDate value);
Text status_stamp(); // now

} // namespace lorvane
