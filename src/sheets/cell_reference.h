#pragma once
// A1-style cell references ("B7", "XFD1048576").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::sheets {

struct CellReference {
    std::uint32_t column = 0; // from 0 (A)
    std::uint32_t row = 0;    // from 1; 0 when the reference names a column only
};

// The column and row of `reference`; nullopt when it is no reference (letters then digits, no
// '$'). Columns and rows beyond any limit still parse as long as they fit 32 bits, so that the
// caller can say the file is beyond the limits rather than damaged.
std::optional<CellReference> parse_cell_reference(std::string_view reference);

// The column letters of `column` (0 → "A", 16383 → "XFD").
std::string column_letters(std::uint32_t column);

} // namespace lorvane::sheets
