/*
 * Holds the shared data for the writer tests. order_rows holds four sheet rows with row 4 left
 * out, and rows_of turns a Row list into a TableRows source. order_layout names the sheet, gives
 * each of the four columns a kind and fixes the creation time.
 */
#pragma once
// A small table for the writers' tests: rows with gaps, text to quote, ISBNs and prices.
#include <string>
#include <utility>
#include <vector>

#include "sheets/table_output.h"

namespace lorvane::sheets::test_tables {

struct Row {
    std::uint32_t number;
    std::vector<std::pair<std::uint32_t, std::string>> cells;
};

inline TableRows rows_of(const std::vector<Row> &rows)
{
    // The lambda keeps a reference to rows, so the vector must outlive the returned source;
    // order_rows returns a static. A false return from the sink stops the walk, and the source
    // still reports no failure.
    return [&rows](const RowVisitor &sink) -> std::optional<ReadFailure> {
        for (const Row &row : rows) {
            std::vector<Cell> cells;
            for (const auto &[column, text] : row.cells)
                cells.push_back({column, text});
            if (!sink(SheetRow{row.number, cells}))
                break;
        }
        return std::nullopt;
    };
}

inline const std::vector<Row> &order_rows()
{
    static const std::vector<Row> rows = {
        {1, {{0, "ISBN"}, {1, "结果"}, {2, "商品名称"}, {3, "定价"}}},
        {2, {{0, "9787111213826"}, {1, "命中"}, {2, "计算机程序设计艺术"}, {3, "CNY59.00"}}},
        {3, {{0, "020161622X"}, {1, "未命中"}, {3, "USD39.95"}}},
        {5, {{0, "0123456789"}, {2, "含,逗号与\"引号\"\n和换行"}, {3, "￥20元"}}},
    };
    return rows;
}

inline TableLayout order_layout()
{
    TableLayout layout;
    layout.sheet_name = "查询结果";
    layout.kinds = {ColumnKind::Isbn, ColumnKind::Text, ColumnKind::Text, ColumnKind::Price};
    layout.created = 1'700'000'000;
    return layout;
}

} // namespace lorvane::sheets::test_tables
