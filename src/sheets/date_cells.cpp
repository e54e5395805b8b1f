/*
 * Decides whether a number format shows dates, and converts workbook date serials into calendar
 * dates, times and text. Serials go through days since 1970, using the civil-calendar helpers. The
 * 1900 system adds Excel's day 0 and its 29 February 1900 at serial 60, and the 1904 system adds
 * its offset. serial_from_1900 reuses calendar_time's range checks before shifting a 1904 serial.
 */
#include "sheets/date_cells.h"

#include "sheets/number_text.h"

#include <cmath>
#include <cstdio>

namespace lorvane::sheets {
namespace {

// Days between 1900-01-01 and 1904-01-01 in Excel's count (with its 29 February 1900).
constexpr double kDays1904 = 1462;
// 9999-12-31 in the 1900 system: the last day Excel shows.
constexpr double kLastSerial = 2'958'465;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March so that the leap day falls at their end; January and February
    // belong to the year before. Example: 1970-01-01 gives year 1969, era 4, year_of_era 369,
    // day_of_year 306 and day_of_era 135080, and 4*146097+135080-719468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

void civil_from_days(std::int64_t days, CalendarTime &time)
{
    // Inverse of days_from_civil: it shifts the count to start at 0000-03-01, splits it into
    // 400-year eras of 146097 days, then recovers the year of the era and a month counted from
    // March.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    time.day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    time.month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    time.year = static_cast<int>(static_cast<std::int64_t>(year_of_era) + era * 400 + (time.month <= 2));
}

} // namespace

bool is_date_format_id(std::uint32_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code)
{
    // Scans left to right, skipping the parts that cannot show a date, and the first date letter
    // outside them decides. An unclosed quote or bracket makes the code count as no date.
    for (std::size_t i = 0; i < code.size(); ++i) {
        switch (code[i]) {
        case '"': { // quoted text runs to the next quote
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
            break;
        }
        case '[': {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
            break;
        }
        case '\\':
        case '_':
        case '*':
            ++i; // the character after stands for itself
            break;
        case 'y':
        case 'Y':
        case 'm':
        case 'M':
        case 'd':
        case 'D':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

std::optional<CalendarTime> calendar_time(std::string_view stored, DateSystem system)
{
    const std::optional<double> value = stored_number(stored);
    // In the 1904 system the last serial is 1462 lower, so both systems end at 9999-12-31. The
    // bound is last + 1 so that times on that last day still pass.
    const double last = system == DateSystem::From1904 ? kLastSerial - kDays1904 : kLastSerial;
    if (!value || *value < 0 || *value >= last + 1 || system == DateSystem::None)
        return std::nullopt;
    CalendarTime time;
    auto days = static_cast<std::int64_t>(std::floor(*value));
    // The fraction becomes seconds, rounded to the nearest, and a fraction that rounds to a whole
    // day moves to the next day. Example: 45000.9999999 gives 86400 seconds, so day 45001 at 0
    // seconds.
    auto seconds = static_cast<std::int64_t>(std::llround((*value - static_cast<double>(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    time.seconds = static_cast<int>(seconds);
    time.time_only = *value < 1;
    if (system == DateSystem::From1904) {
        civil_from_days(days_from_civil(1904, 1, 1) + days, time);
    } else if (days == 0) {
        // Serial 0 becomes Excel's 1900-01-00, a date no calendar has.
        time = {1900, 1, 0, time.seconds, time.time_only};
    } else if (days == 60) {
        time = {1900, 2, 29, time.seconds, time.time_only};
    } else {
        // Before the 29 February that never was, day 1 is 1900-01-01; after it, one day less.
        civil_from_days(days_from_civil(1899, 12, days < 60 ? 31 : 30) + days, time);
    }
    // Rounding up into the next day can carry the last second of 9999-12-31 past it; that case is
    // refused here.
    if (time.year > 9999)
        return std::nullopt;
    return time;
}

std::string calendar_text(const CalendarTime &time)
{
    char text[32];
    const int hours = time.seconds / 3600;
    const int minutes = time.seconds / 60 % 60;
    const int seconds = time.seconds % 60;
    // A time alone prints only the clock, and a date at exactly midnight prints without one.
    if (time.time_only)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    else if (time.seconds == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, hours,
                      minutes, seconds);
    return text;
}

std::optional<double> serial_from_1900(std::string_view stored, DateSystem system)
{
    // Validating through calendar_time first ensures that stored_number holds a value when it is
    // dereferenced below.
    if (!calendar_time(stored, system))
        return std::nullopt;
    const double value = *stored_number(stored);
    // Only 1904 serials of 1 or more shift by 1462 days; below 1 the value is a time alone and
    // keeps its number. Example: 0.5 stays 0.5, and 1 becomes 1463.
    return system == DateSystem::From1904 && value >= 1 ? value + kDays1904 : value;
}

} // namespace lorvane::sheets
