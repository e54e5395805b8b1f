#pragma once
// The 18 columns of the work list as the view creates them, and what a click on each header
// sorts by.
#include <array>
#include <string_view>

#include "text/gbk_literal.h"
#include "text/text.h"
#include "worklist/row_types.h"

namespace lorvane {

enum class Alignment { Left, Centre };

struct ColumnInfo {
    std::string_view title; // as created (GBK)
    int width = 0;          // pixels; 0 hides the column, which still holds, sorts and moves its text
    Alignment alignment = Alignment::Left;
};

const std::array<ColumnInfo, kColumnCount> &column_infos();

enum class SortKey {
    Number,    // cell text by the text-to-number rule
    Textual,   // cell text in GBK byte order
    CheckMark, // groups the rows by their check mark (the ISBN column)
    None,      // the click does nothing
};

struct ColumnSortRule {
    SortKey key = SortKey::None;
    std::string_view title_base; // the title the arrow follows; empty where the title stays
};

// The rule of `column`; None outside 0..17.
ColumnSortRule column_sort_rule(int column);

inline constexpr std::string_view kArrowDown = "↓"_gbk; // ↓ (descending)
inline constexpr std::string_view kArrowUp = "↑"_gbk;   // ↑ (ascending)

} // namespace lorvane
