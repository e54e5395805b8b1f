#pragma once
// Dates as workbooks keep them: a number cell whose number format shows a date or a time holds
// a serial, the days since the workbook's first day with the time of day as the fraction. The
// cell's stored value stays that number; these say when it is a date and how a calendar shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_types.h"

namespace lorvane::sheets {

// Built-in number format `id` shows a date or a time: 14-22 and 45-47, and the East Asian
// built-in ones, 27-36 and 50-58 (what a Chinese Excel stores for "2024年7月15日" or "10时30分").
bool is_date_format_id(std::uint32_t id);

// Number format `code` shows a date or a time: it holds y, m, d, h or s (any case) outside
// quoted text, square brackets (colours, locales, conditions), escaped characters (\x) and the
// width and fill characters of a section (_x, *x).
bool is_date_format_code(std::string_view code);

// A serial as a calendar shows it.
struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;            // 0 for Excel's 1900-01-00 (serial 0)
    int seconds = 0;        // into the day, to the nearest second
    bool time_only = false; // a serial below 1: a time of day without a date
};

// The calendar time of serial `stored` (a number cell's text) in `system`; nullopt when it is no
// number, negative or after 9999-12-31, which Excel shows as no date either. The 1900 system has
// Excel's 29 February 1900 (serial 60).
std::optional<CalendarTime> calendar_time(std::string_view stored, DateSystem system);

// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" when there is a time part, "hh:mm:ss" for a time alone.
std::string calendar_text(const CalendarTime &time);

// The serial `stored` counted in the 1900 system, the one the exported workbooks use (a 1904
// serial is 1,462 days fewer); a time alone stays as it is. Nullopt as for calendar_time.
std::optional<double> serial_from_1900(std::string_view stored, DateSystem system);

} // namespace lorvane::sheets
