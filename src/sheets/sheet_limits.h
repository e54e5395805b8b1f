#pragma once
// Bounds on what a workbook or CSV file may hold. Both are outside input: a file made to exhaust
// memory or time is refused whole, before anything reaches the list. The sheet bounds are Excel's
// own, so no file Excel wrote is refused by them.
#include <cstddef>
#include <cstdint>

namespace lorvane::sheets::limits {

inline constexpr std::uint32_t kMaxRows = 1'048'576;      // Excel's rows per sheet
inline constexpr std::uint32_t kMaxColumns = 16'384;      // Excel's columns per sheet (A..XFD)
inline constexpr std::size_t kMaxCellCharacters = 32'767; // Excel's characters per cell

// A file read whole into memory (the workbook, the CSV file).
inline constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;
// The zip container: its entries, one part's inflated bytes (a sheet of Excel's full size is
// under a gigabyte), the small parts (relationships, workbook), and the shared strings.
inline constexpr std::size_t kMaxEntries = 10'000;
inline constexpr std::size_t kMaxPartBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxSmallPartBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxSharedStringBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxSharedStrings = 10'000'000;
// Cell formats and number formats of the styles part; Excel allows 64,000 and some 250.
inline constexpr std::size_t kMaxCellStyles = 65'536;
// A part that inflates to more than this many times its compressed size is taken for a zip
// bomb, but only beyond the floor: small parts of real workbooks (styles, repeated empty cells)
// compress far better than large ones, and a ratio-only check refuses them.
inline constexpr std::size_t kBombRatio = 100;
inline constexpr std::size_t kBombFloorBytes = std::size_t{16} << 20;

} // namespace lorvane::sheets::limits
