/*
 * Converts between A1 references and column and row numbers: letters are read as bijective base 26
 * (A=1 … Z=26, no zero digit), the column is stored from 0, and the digits form the row.
 */
#include "sheets/cell_reference.h"

namespace lorvane::sheets {

std::optional<CellReference> parse_cell_reference(std::string_view reference)
{
    std::uint64_t column = 0;
    std::size_t i = 0;
    for (; i < reference.size(); ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        // Example: "AB" gives 1*26+2 = 28, stored as column 27. The check after each step keeps
        // the running value within 32 bits.
        column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        if (column > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    if (i == 0)
        return std::nullopt;
    std::uint64_t row = 0;
    const std::size_t digits_start = i;
    for (; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(c - '0');
        if (row > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    // Digits that amount to zero ("A0", "B00") are refused, while no digits at all give row 0, a
    // column-only reference.
    if (i > digits_start && row == 0)
        return std::nullopt;
    return CellReference{static_cast<std::uint32_t>(column - 1), static_cast<std::uint32_t>(row)};
}

std::string column_letters(std::uint32_t column)
{
    std::string letters;
    std::uint64_t n = std::uint64_t{column} + 1;
    while (n > 0) {
        const auto digit = (n - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        // Each step peels off the last letter. Example: column 27 gives n=28 and digit 1 ('B'),
        // then n=1 and digit 0 ('A'), so "AB". n is 64-bit so that adding 1 to the largest column
        // cannot wrap.
        n = (n - 1) / 26;
    }
    return letters;
}

} // namespace lorvane::sheets
