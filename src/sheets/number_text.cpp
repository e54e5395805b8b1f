/*
 * Writes a number cell's exponent-form text out as plain digits by moving the decimal point in the
 * text itself, and parses stored text as a finite double. The two functions are independent and
 * share no state.
 */
#include "sheets/number_text.h"

#include <charconv>
#include <cmath>

namespace lorvane::sheets {

// Refused cases return `stored` unchanged: no exponent, an exponent outside 0..20, a fraction, a
// non-digit, or a result over 20 digits.
std::string plain_number_text(std::string_view stored)
{
    const std::size_t e = stored.find_first_of("eE");
    if (e == std::string_view::npos)
        return std::string(stored);
    std::string_view mantissa = stored.substr(0, e);
    std::string_view exponent_text = stored.substr(e + 1);
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    int exponent = 0;
    const auto [end, error] =
        std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    // A negative exponent always means a fraction here, so "1E-3" comes back as it was; "1E+05"
    // reads as 5.
    if (exponent_text.empty() || error != std::errc() || end != exponent_text.data() + exponent_text.size() ||
        exponent < 0 || exponent > 20)
        return std::string(stored);
    bool negative = false;
    if (!mantissa.empty() && mantissa.front() == '-') {
        negative = true;
        mantissa.remove_prefix(1);
    }
    std::string digits;
    // For "9.787111213826E+12", digits becomes "9787111213826" and whole becomes 1.
    std::size_t whole = std::string_view::npos; // digits before the point
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (c == '.' && whole == std::string_view::npos)
            whole = digits.size();
        else if (c >= '0' && c <= '9')
            digits += c;
        else
            return std::string(stored);
    }
    if (digits.empty())
        return std::string(stored);
    // A mantissa with no point ("1E3") has all its digits before the point.
    if (whole == std::string_view::npos)
        whole = digits.size();
    // Example: whole 1 plus exponent 12 gives point 13, which covers all 13 digits. For "1.5E0",
    // point is 1 and digit '5' lies after it, so the text is refused.
    const std::size_t point = whole + static_cast<std::size_t>(exponent);
    // Whole only when every digit after the point is a zero.
    for (std::size_t i = point; i < digits.size(); ++i) {
        if (digits[i] != '0')
            return std::string(stored);
    }
    // For "1E3", point 4 is past the single digit, so three zeros are appended to give "1000".
    if (point > digits.size())
        digits.append(point - digits.size(), '0');
    else
        digits.resize(point);
    const std::size_t first = digits.find_first_not_of('0');
    // Leading zeros go ("007E0" gives "7"); all zeros give "0".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // For "9E20", point is 21, so the 21 digits are refused.
    if (digits.size() > 20)
        return std::string(stored);
    // A negative zero ("-0E0") is written "0" rather than "-0".
    return negative && digits != "0" ? "-" + digits : digits;
}

std::optional<double> stored_number(std::string_view stored)
{
    double value = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    // The whole text must parse, so "12 " and "12abc" give nullopt; "inf" and "nan" parse but are
    // not finite, so they give nullopt too.
    if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace lorvane::sheets
