#pragma once
// A sheet's rows as plain values, for comparing in tests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sheets/workbook.h"

namespace lorvane::test {

// Row number → column → text.
using Rows = std::map<std::uint32_t, std::map<std::uint32_t, std::string>>;

inline Rows all_rows(const sheets::Workbook &workbook, std::size_t sheet,
                     std::optional<sheets::ReadFailure> *failure = nullptr)
{
    Rows rows;
    const auto read = workbook.read_rows(sheet, [&rows](const sheets::SheetRow &row) {
        for (const sheets::Cell &cell : row.cells)
            rows[row.number][cell.column] = std::string(cell.text);
        return true;
    });
    if (failure != nullptr)
        *failure = read;
    return rows;
}

} // namespace lorvane::test
