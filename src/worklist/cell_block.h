#pragma once
// The non-empty cells of one row packed into one allocation, so that a row with two filled
// cells does not pay for eighteen strings. Layout: a 32-bit column mask, the length of each
// present cell in column order as a base-128 varint, then the cell bytes in the same order. A
// block never changes once made; a write makes a new one (so a reader holding on to a block,
// such as an export snapshot, sees the texts it took).
#include <memory>
#include <span>
#include <string_view>

#include "worklist/row_types.h"

namespace lorvane::cell_block {

// The owner of a block (null: no cells).
using Block = std::unique_ptr<char[]>;

// Columns present in `block` (null: none).
ColumnMask columns(const char *block);

// The text of `column` in `block`; empty when absent.
std::string_view get(const char *block, int column);

// All texts of `block`, indexed by column (absent: empty).
void get_all(const char *block, std::span<std::string_view, kColumnCount> cells);

// A new block holding `block` with `writes` applied (later writes of a column win; empty text
// removes the cell); null when no cell is left. Columns outside 0..17 are ignored. The texts
// may point into `block` itself.
Block with_writes(const char *block, std::span<const CellWrite> writes);

} // namespace lorvane::cell_block
