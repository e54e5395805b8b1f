/*
 * Finds one cell of a row by column with a binary search. This works only because a SheetRow keeps
 * its cells by ascending column. A missing cell and a cell with empty text both give an empty
 * view.
 */
#include "sheets/sheet_types.h"

#include <algorithm>

namespace lorvane::sheets {

std::string_view cell_text(const SheetRow &row, std::uint32_t column)
{
    const auto found = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                                        [](const Cell &cell, std::uint32_t wanted) { return cell.column < wanted; });
    return found != row.cells.end() && found->column == column ? found->text : std::string_view();
}

} // namespace lorvane::sheets
