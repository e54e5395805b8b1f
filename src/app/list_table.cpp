#include "app/list_table.h"

#include <algorithm>

#include "marc/iso2709_reader.h"
#include "marc/summary.h"
#include "text/encoding.h"
#include "worklist/columns.h"

namespace lorvane::app {
namespace {

using sheets::Cell;
using sheets::ColumnKind;
using sheets::SheetRow;

ColumnKind column_kind(int column)
{
    switch (column) {
    case column::kIsbn:
        return ColumnKind::Isbn;
    case column::kPrice:
    case 7:  // 销售价
    case 13: // 当当定价
    case 14: // 当当价格
        return ColumnKind::Price;
    default:
        return ColumnKind::Text;
    }
}

bool all_digits(std::string_view text)
{
    return !text.empty() && text.size() <= 15 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// One list row's cells at the table's columns `first`, `first` + 1, … The row number is given
// as a number, so that the sheet sorts by it.
void append_cells(std::vector<Cell> &cells, const RowTexts &texts, const std::vector<int> &columns, std::uint32_t first)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string &text = texts[static_cast<std::size_t>(columns[i])];
        cells.push_back(
            {first + static_cast<std::uint32_t>(i), text, columns[i] == column::kNumber && all_digits(text)});
    }
}

} // namespace

std::string table_title(int column)
{
    if (column == column::kFailure)
        return "失败原因";
    if (column == column::kIsbnNote)
        return "ISBN校验";
    return gbk_to_utf8(column_infos()[static_cast<std::size_t>(column)].title);
}

void row_texts(const ResultRow &row, RowTexts &texts)
{
    for (int column = 0; column < kColumnCount; ++column)
        texts[static_cast<std::size_t>(column)] = gbk_to_utf8(row.cells[static_cast<std::size_t>(column)]);
    const Text &record = row.cells[column::kMarc];
    if (record.empty())
        return;
    // The record's parts in UTF-8 where the cell still holds what the lookup wrote from it (GBK,
    // which lacks some characters); a cell the user edited keeps the edit.
    thread_local marc::ParsedRecord parsed;
    marc::parse_record(record, parsed);
    const marc::Summary gbk = marc::summarize(parsed.record, marc::Charset::Gbk);
    const marc::Summary utf8 = marc::summarize(parsed.record, marc::Charset::Utf8);
    const std::array<std::pair<int, Text marc::Summary::*>, 3> parts = {
        {{column::kTitle, &marc::Summary::title},
         {column::kPublication, &marc::Summary::publication},
         {column::kPrice, &marc::Summary::price}}};
    for (const auto &[column, part] : parts) {
        if (row.cells[static_cast<std::size_t>(column)] == gbk.*part)
            texts[static_cast<std::size_t>(column)] = utf8.*part;
    }
}

sheets::TableLayout list_table_layout(const std::vector<int> &columns)
{
    sheets::TableLayout layout;
    layout.sheet_name = "列表";
    for (const int column : columns)
        layout.kinds.push_back(column_kind(column));
    return layout;
}

sheets::TableRows list_table_rows(const ResultList &list, std::vector<RowId> ids, std::vector<int> columns)
{
    return [&list, ids = std::move(ids),
            columns = std::move(columns)](const sheets::RowVisitor &sink) -> std::optional<sheets::ReadFailure> {
        std::vector<std::string> titles;
        std::vector<Cell> cells;
        for (const int column : columns)
            titles.push_back(table_title(column));
        for (std::size_t i = 0; i < titles.size(); ++i)
            cells.push_back({static_cast<std::uint32_t>(i), titles[i]});
        std::uint32_t number = 1;
        if (!sink(SheetRow{number, cells}))
            return std::nullopt;
        RowTexts texts;
        for (const RowId id : ids) {
            const std::optional<ResultRow> row = list.row_by_id(id);
            if (!row)
                continue;
            row_texts(*row, texts);
            cells.clear();
            append_cells(cells, texts, columns, 0);
            if (!sink(SheetRow{++number, cells}))
                break;
        }
        return std::nullopt;
    };
}

std::optional<sheets::TableLayout> order_list_layout(const OrderListOrigin &origin, sheets::ReadFailure &failure)
{
    std::uint32_t columns = 0;
    std::optional<sheets::ReadFailure> read;
    {
        std::lock_guard lock(origin.book->reading);
        read = origin.book->workbook.read_rows(origin.choice.sheet, [&columns](const SheetRow &row) {
            columns = std::max(columns, row.cells.back().column + 1);
            return true;
        });
    }
    if (read) {
        failure = *read;
        return std::nullopt;
    }
    sheets::TableLayout layout;
    layout.sheet_name = origin.book->workbook.sheet_names()[origin.choice.sheet];
    if (layout.sheet_name.empty())
        layout.sheet_name = "Sheet1"; // a CSV file's one sheet has no name
    layout.kinds.assign(columns, ColumnKind::Text);
    if (origin.choice.column < columns)
        layout.kinds[origin.choice.column] = ColumnKind::Isbn;
    for (const int column : kResultColumns)
        layout.kinds.push_back(column_kind(column));
    return layout;
}

sheets::TableRows order_list_rows(const ResultList &list, const OrderListOrigin &origin, std::uint32_t first_result)
{
    return [&list, &origin, first_result](const sheets::RowVisitor &sink) {
        static const std::vector<int> results(kResultColumns.begin(), kResultColumns.end());
        std::vector<std::string> titles;
        for (const int column : kResultColumns)
            titles.push_back(table_title(column));
        std::vector<Cell> cells;
        RowTexts texts;
        auto link = origin.links.begin();
        std::lock_guard lock(origin.book->reading);
        return origin.book->workbook.read_rows(origin.choice.sheet, [&](const SheetRow &row) {
            cells.assign(row.cells.begin(), row.cells.end());
            while (link != origin.links.end() && link->sheet_row < row.number)
                ++link;
            if (row.number == origin.choice.header_row) {
                for (std::size_t i = 0; i < titles.size(); ++i)
                    cells.push_back({first_result + static_cast<std::uint32_t>(i), titles[i]});
            } else if (link != origin.links.end() && link->sheet_row == row.number) {
                if (const std::optional<ResultRow> listed = list.row_by_id(link->row)) {
                    row_texts(*listed, texts);
                    append_cells(cells, texts, results, first_result);
                }
            }
            return sink(SheetRow{row.number, cells});
        });
    };
}

} // namespace lorvane::app
