#pragma once
// ISBNs as the catalogue indexes and matches them.
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::service {

// The ISBN a text begins with, in its matching form: hyphens dropped, a final 'x' upper-cased.
// After optional leading spaces the text must start with 10 or 13 characters of digits (the
// last one may be X), hyphens anywhere among them; whatever follows a complete run (a qualifier
// such as "(v1)" or " (pbk.)") is ignored, but a longer run of digits is no ISBN.
std::optional<std::string> leading_isbn(std::string_view text);

// The ISBN-13 check digit of the first 12 digits of `twelve_digits`.
char isbn13_check_digit(std::string_view twelve_digits);

} // namespace lorvane::service
