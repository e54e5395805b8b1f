#pragma once
// A number cell's stored text as a person reads it: some programs store a whole number in
// exponent form ("9.787111213826E+12"), which must still give an ISBN's digits.
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::sheets {

// `stored` with an exponent written out when it names a whole number of at most 20 digits
// ("9.787111213826E+12" → "9787111213826", "1E3" → "1000"); the digits are moved, never passed
// through a double. Anything else (no exponent, a fraction, not a number) comes back unchanged.
std::string plain_number_text(std::string_view stored);

// A number cell's stored text as the finite number it is; nullopt when it reads as none.
std::optional<double> stored_number(std::string_view stored);

} // namespace lorvane::sheets
