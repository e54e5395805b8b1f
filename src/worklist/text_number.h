#pragma once
// The rule by which the program reads a number from text (a price to sort by, the thread count).
#include <cstdint>
#include <string_view>

namespace lorvane {

// Full-width digits, signs, decimal point and the ideographic space count as their ASCII forms.
// Leading spaces are skipped; the longest leading decimal number is taken: optional sign,
// digits, optional point and fraction (at least one digit in all), optional exponent (e or E,
// optional sign, digits). Text that does not begin with a number gives 0. Beyond the range of a
// double the value is plus or minus infinity.
double text_to_number(std::string_view text);

// text_to_number truncated toward zero, held to the range of a 32-bit integer.
std::int32_t text_to_int32(std::string_view text);

} // namespace lorvane
