/*
 * Finds the ISBN at the start of a text and computes ISBN-13 check digits; leading_isbn checks
 * only the shape of the run, never its check digit.
 */
#include "service/isbn.h"

namespace lorvane::service {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_x(char c)
{
    return c == 'X' || c == 'x';
}

} // namespace

std::optional<std::string> leading_isbn(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    std::string run;
    bool ended_with_x = false;
    // Hyphens are skipped anywhere, digits collected, and an X accepted only after a digit, where
    // it ends the run: "978-7-5000-0042-6 (pbk.)" gives "9787500000426".
    for (; pos < text.size() && !ended_with_x; ++pos) {
        const char c = text[pos];
        if (c == '-')
            continue;
        if (is_digit(c)) {
            run += c;
        } else if (is_x(c) && !run.empty()) {
            run += 'X';
            ended_with_x = true;
        } else {
            break;
        }
    }
    // An X closes the run; a digit right after it means the text is something else.
    if (ended_with_x && pos < text.size() && (is_digit(text[pos]) || is_x(text[pos])))
        return std::nullopt;
    // Any other length is refused, including a 14-digit run or "123X".
    if (run.size() != 10 && run.size() != 13)
        return std::nullopt;
    return run;
}

char isbn13_check_digit(std::string_view twelve_digits)
{
    int sum = 0;
    // Weights alternate 1 and 3 from the first digit. For "978750000042" the sum is 74, giving (10
    // - 4) % 10 = 6; a sum ending in 0 gives '0'.
    for (std::size_t i = 0; i < 12 && i < twelve_digits.size(); ++i)
        sum += (twelve_digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace lorvane::service
