#pragma once
// The small value types shared by the work list and its users: row identity, columns, one row's
// texts, and the index ranges that change notifications carry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace lorvane {

// Stable identity of a row, never shown. It survives sorting and the deletion of other rows; once
// its row is deleted (or the list cleared) the id is dead for good and is never handed out again,
// so a late write addressed by it is dropped instead of landing in another book's row.
enum class RowId : std::uint64_t {};

inline constexpr int kColumnCount = 18;

// Column numbers the code addresses by meaning (titles are in columns.h).
namespace column {
inline constexpr int kNumber = 0;      // row number at import time
inline constexpr int kIsbn = 1;        // the imported line
inline constexpr int kTitle = 2;       // title and responsibility of the looked-up record
inline constexpr int kResult = 3;      // the service's verdict
inline constexpr int kPublication = 4; // publisher and date of the looked-up record
inline constexpr int kMarc = 5;        // the MARC record
inline constexpr int kPrice = 6;       // list price (a number column for sorting)
inline constexpr int kStockStatus = 9; // read by the delete-by-stock-status command
inline constexpr int kFailure = 10;    // why the row's last lookup got no answer; empty otherwise
inline constexpr int kGift = 15;       // shown as the gift of the summary line
inline constexpr int kIsbnNote = 16;   // what the import's ISBN check found wrong with the line
} // namespace column

// A set of columns: bit c stands for column c.
using ColumnMask = std::uint32_t;
inline constexpr ColumnMask kAllColumns = (ColumnMask{1} << kColumnCount) - 1;
constexpr ColumnMask column_bit(int column)
{
    return ColumnMask{1} << column;
}
constexpr bool is_valid_column(int column)
{
    return column >= 0 && column < kColumnCount;
}

// One row as a value: a copy taken under the list's lock, for readers that want all of it.
struct ResultRow {
    RowId id{};
    std::array<Text, kColumnCount> cells;
    bool checked = false;
};

// A note on an imported line, shown in column 16 (column::kIsbnNote) of its row (empty: no
// note). It must return constants and take a few nanoseconds: the row keeps only which function
// it was imported with, and the note is worked out from the ISBN cell whenever it is read.
using LineNote = std::string_view (*)(std::string_view line);

// One cell to write. The text is only read during the call that takes it.
struct CellWrite {
    int column = 0;
    std::string_view text;
};

// Rows [first, first + count) by position.
struct IndexRange {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const IndexRange &, const IndexRange &) = default;
};

// Rows whose result cell (column 3) reads as a hit and as a miss.
struct HitMissCount {
    std::size_t hits = 0;
    std::size_t misses = 0;
    friend bool operator==(const HitMissCount &, const HitMissCount &) = default;
};

} // namespace lorvane
