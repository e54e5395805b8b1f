#include "worklist/columns.h"

namespace lorvane {
namespace {

constexpr std::string_view kResultTitle = "\xBD\xE1\xB9\xFB";   // 结果
constexpr std::string_view kStatusTitle = "\xD7\xB4\xCC\xAC";   // 状态
constexpr std::string_view kDiscountTitle = "\xD5\xDB\xBF\xDB"; // 折扣

} // namespace

const std::array<ColumnInfo, kColumnCount> &column_infos()
{
    static const std::array<ColumnInfo, kColumnCount> infos = {{
        {"\xD0\xF2\xBA\xC5", 60, Alignment::Left},                                // 序号
        {"ISBN", 100, Alignment::Centre},                                         //
        {"\xC9\xCC\xC6\xB7\xC3\xFB\xB3\xC6", 0, Alignment::Left},                 // 商品名称
        {kResultTitle, 60, Alignment::Centre},                                    // 结果
        {"\xB3\xF6\xB0\xE6\xC9\xE7/\xC8\xD5\xC6\xDA", 0, Alignment::Left},        // 出版社/日期
        {"marc", 280, Alignment::Left},                                           //
        {"\xB6\xA8\xBC\xDB", 0, Alignment::Left},                                 // 定价
        {"\xCF\xFA\xCA\xDB\xBC\xDB", 0, Alignment::Left},                         // 销售价
        {kDiscountTitle, 0, Alignment::Left},                                     // 折扣
        {kStatusTitle, 0, Alignment::Left},                                       // 状态
        {kResultTitle, 0, Alignment::Left},                                       // 结果
        {"\xB4\xD9\xCF\xFA\xD0\xC5\xCF\xA2", 0, Alignment::Left},                 // 促销信息
        {"\xCF\xDF\xB3\xCC", 0, Alignment::Left},                                 // 线程
        {"\xB5\xB1\xB5\xB1\xB6\xA8\xBC\xDB", 0, Alignment::Left},                 // 当当定价
        {"\xB5\xB1\xB5\xB1\xBC\xDB\xB8\xF1", 0, Alignment::Left},                 // 当当价格
        {"\xB5\xB1\xB5\xB1\xD5\xDB\xBF\xDB", 0, Alignment::Left},                 // 当当折扣
        {kStatusTitle, 0, Alignment::Left},                                       // 状态
        {"\xB5\xB1\xB5\xB1\xB4\xD9\xCF\xFA\xD0\xC5\xCF\xA2", 0, Alignment::Left}, // 当当促销信息
    }};
    return infos;
}

ColumnSortRule column_sort_rule(int column)
{
    static const std::array<ColumnSortRule, kColumnCount> rules = {{
        {SortKey::Number, "\xD0\xF2\xBA\xC5"},                           // 序号
        {SortKey::CheckMark, {}},                                        //
        {SortKey::Textual, "\xC9\xCC\xC6\xB7\xC3\xFB\xB3\xC6"},          // 商品名称
        {SortKey::Textual, kResultTitle},                                // 结果
        {SortKey::Textual, "\xB3\xF6\xB0\xE6\xC9\xE7/\xC8\xD5\xC6\xDA"}, // 出版社/日期
        {SortKey::None, {}},                                             //
        {SortKey::Number, "\xB6\xA8\xBC\xDB"},                           // 定价
        {SortKey::Textual, "\xCF\xFA\xCA\xDB\xBC\xDB"},                  // 销售价
        {SortKey::Textual, kDiscountTitle},                              // 折扣
        {SortKey::Textual, kStatusTitle},                                // 状态
        {SortKey::Textual, kResultTitle},                                // 结果
        {SortKey::Textual, "\xB4\xD9\xCF\xFA\xD0\xC5\xCF\xA2"},          // 促销信息
        {SortKey::None, {}},                                             //
        {SortKey::Textual, "\xC2\xFA\xBC\xF5"},                          // 满减
        {SortKey::None, {}},                                             //
        {SortKey::Textual, kDiscountTitle},                              // 折扣
        {SortKey::Textual, kStatusTitle},                                // 状态
        {SortKey::Textual, "\xB5\xB1\xB5\xB1\xB4\xD9\xCF\xFA"},          // 当当促销
    }};
    if (!is_valid_column(column))
        return {};
    return rules[static_cast<std::size_t>(column)];
}

} // namespace lorvane
