#include "worklist/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "text/text.h"

namespace lorvane {
namespace {

// Reads the text one character at a time, giving the ASCII form of the full-width characters
// the rule knows, and 0 for any other double-byte character.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    char peek() const
    {
        if (pos_ >= text_.size())
            return '\0';
        if (gbk_char_length(text_, pos_) == 1)
            return text_[pos_];
        const auto lead = static_cast<unsigned char>(text_[pos_]);
        const auto trail = static_cast<unsigned char>(text_[pos_ + 1]);
        if (lead == 0xA1 && trail == 0xA1)
            return ' ';
        if (lead == 0xA3) {
            if (trail >= 0xB0 && trail <= 0xB9)
                return static_cast<char>('0' + (trail - 0xB0));
            if (trail == 0xAB)
                return '+';
            if (trail == 0xAD)
                return '-';
            if (trail == 0xAE)
                return '.';
        }
        return '\0';
    }

    void next() { pos_ += gbk_char_length(text_, pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a number that a double cannot hold: infinity when its magnitude is large, 0 when
// it is too small.
double beyond_range(const std::string &number)
{
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const bool minus = number[e + 1] == '-';
        const char *digits = number.data() + e + 1 + (number[e + 1] == '+' || minus ? 1 : 0);
        if (std::from_chars(digits, number.data() + number.size(), exponent).ec != std::errc())
            exponent = std::numeric_limits<int>::max(); // too many digits to hold: far beyond any double
        if (minus)
            exponent = -exponent;
        // Far beyond any double either way, and small enough that adding the leading digits'
        // position below cannot overflow.
        constexpr long long kFar = std::numeric_limits<int>::max();
        exponent = std::clamp(exponent, -kFar, kFar);
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // Decimal position of the leading digit: >= 0 for numbers of 1 and above.
    const long long lead =
        first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point);
    return lead + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

} // namespace

double text_to_number(std::string_view text)
{
    NumberReader reader(text);
    while (reader.peek() == ' ')
        reader.next();

    std::string number; // the ASCII form of the number found
    bool negative = false;
    if (reader.peek() == '+' || reader.peek() == '-') {
        negative = reader.peek() == '-';
        reader.next();
    }
    std::size_t digits = 0;
    while (is_digit(reader.peek())) {
        number += reader.peek();
        ++digits;
        reader.next();
    }
    if (reader.peek() == '.') {
        reader.next();
        std::string fraction;
        while (is_digit(reader.peek())) {
            fraction += reader.peek();
            reader.next();
        }
        digits += fraction.size();
        number += '.';
        number += fraction;
    }
    if (digits == 0)
        return 0.0;

    // An exponent counts only when digits follow it; otherwise the number ends before the 'e'.
    if (reader.peek() == 'e' || reader.peek() == 'E') {
        NumberReader look = reader;
        look.next();
        std::string exponent = "e";
        if (look.peek() == '+' || look.peek() == '-') {
            exponent += look.peek();
            look.next();
        }
        if (is_digit(look.peek())) {
            while (is_digit(look.peek())) {
                exponent += look.peek();
                look.next();
            }
            number += exponent;
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        value = beyond_range(number);
    return negative ? -value : value;
}

std::int32_t text_to_int32(std::string_view text)
{
    const double value = std::trunc(text_to_number(text));
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace lorvane
