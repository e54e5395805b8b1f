/*
 * Two fixed tables, each indexed by column 0..17 and built on first use: how the view creates each
 * column, and what a click on its header sorts by. Shared title constants keep repeated titles
 * identical across columns and across both tables.
 */
#include "worklist/columns.h"
#include "text/gbk_literal.h"

namespace lorvane {
namespace {

constexpr std::string_view kResultTitle = "结果"_gbk;
constexpr std::string_view kStatusTitle = "状态"_gbk;
constexpr std::string_view kDiscountTitle = "折扣"_gbk;

} // namespace

const std::array<ColumnInfo, kColumnCount> &column_infos()
{
    // Only columns 0, 1, 3 and 5 have a width; the others are created hidden.
    static const std::array<ColumnInfo, kColumnCount> infos = {{
        {"序号"_gbk, 60, Alignment::Left},
        {"ISBN", 100, Alignment::Centre}, //
        {"商品名称"_gbk, 0, Alignment::Left},
        {kResultTitle, 60, Alignment::Centre}, // 结果
        {"出版社/日期"_gbk, 0, Alignment::Left},
        {"marc", 280, Alignment::Left}, //
        {"定价"_gbk, 0, Alignment::Left},
        {"销售价"_gbk, 0, Alignment::Left},
        {kDiscountTitle, 0, Alignment::Left}, // 折扣
        {kStatusTitle, 0, Alignment::Left},   // 状态
        {kResultTitle, 0, Alignment::Left},   // 结果
        {"促销信息"_gbk, 0, Alignment::Left},
        {"线程"_gbk, 0, Alignment::Left},
        {"当当定价"_gbk, 0, Alignment::Left},
        {"当当价格"_gbk, 0, Alignment::Left},
        {"当当折扣"_gbk, 0, Alignment::Left},
        {kStatusTitle, 0, Alignment::Left}, // 状态
        {"当当促销信息"_gbk, 0, Alignment::Left},
    }};
    return infos;
}

ColumnSortRule column_sort_rule(int column)
{
    // title_base need not match the created title. Columns 13, 15 and 17 get a different base, so
    // their first sorting click renames them. Columns 1, 5, 12 and 14 keep an empty base because
    // their title never changes.
    static const std::array<ColumnSortRule, kColumnCount> rules = {{
        {SortKey::Number, "序号"_gbk},
        {SortKey::CheckMark, {}}, //
        {SortKey::Textual, "商品名称"_gbk},
        {SortKey::Textual, kResultTitle}, // 结果
        {SortKey::Textual, "出版社/日期"_gbk},
        {SortKey::None, {}}, //
        {SortKey::Number, "定价"_gbk},
        {SortKey::Textual, "销售价"_gbk},
        {SortKey::Textual, kDiscountTitle}, // 折扣
        {SortKey::Textual, kStatusTitle},   // 状态
        {SortKey::Textual, kResultTitle},   // 结果
        {SortKey::Textual, "促销信息"_gbk},
        {SortKey::None, {}}, //
        {SortKey::Textual, "满减"_gbk},
        {SortKey::None, {}},                //
        {SortKey::Textual, kDiscountTitle}, // 折扣
        {SortKey::Textual, kStatusTitle},   // 状态
        {SortKey::Textual, "当当促销"_gbk},
    }};
    // The default rule is None with an empty title, so a click outside the range does nothing.
    if (!is_valid_column(column))
        return {};
    return rules[static_cast<std::size_t>(column)];
}

} // namespace lorvane
