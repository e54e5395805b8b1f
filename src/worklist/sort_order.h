#pragma once
// The orders the column sort produces, as pure functions of the keys. Element p of a result is
// the index of the key that goes to position p.
//
// The value sort inserts the rows one after the other, in their current order, into an ordered
// sequence at a place found by bisection; among equal keys the place depends on where the
// bisection first meets one of them. That order is reproduced here exactly, ties included, in
// O(n log n) (O(n log² n) when near-equal numbers make "equal" intransitive).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lorvane {

// Number keys within this distance are equal.
inline constexpr double kNumberEpsilon = 0.0000001;

// -1, 0, 1: numbers equal within kNumberEpsilon; texts by unsigned byte (GBK code) order, a
// prefix first, the empty text first of all.
int compare_number_keys(double a, double b);
int compare_text_keys(std::string_view a, std::string_view b);

// The ascending sequence the bisection insertion builds.
std::vector<std::uint32_t> bisection_insertion_order(std::span<const double> keys);
std::vector<std::uint32_t> bisection_insertion_order(std::span<const std::string_view> keys);

// The order of the check-mark sort (marks 0 or 1): a Shell sort (gaps 1, 4, 13, … as h = 3h + 1) of the marks
// that moves checked rows first when `descending`, unchecked rows first otherwise; equal marks
// never exchange, so the order within a mark is the one the Shell sort leaves.
std::vector<std::uint32_t> check_mark_shell_order(std::span<const std::uint8_t> marks, bool descending);

// The sort key of a cell: the text without half-width and ideographic spaces at either end.
std::string_view trimmed_key(std::string_view cell);

} // namespace lorvane
