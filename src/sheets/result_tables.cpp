/*
 * Turns work-list columns into titled table columns and builds row generators that hand cells to a
 * visitor. A titled table writes its own title row, then one row per text row that its source
 * gives. An order-list table reads the chosen sheet once to find its rightmost used column. Its
 * row generator then reads the sheet again, copying each row and adding the linked list row's
 * result texts to the right. Links and sheet rows both run in ascending sheet order, so one cursor
 * walks the links in step with the rows.
 */
#include "sheets/result_tables.h"

#include <algorithm>

#include "text/encoding.h"
#include "worklist/columns.h"

namespace lorvane::sheets {
namespace {

// Besides column::kPrice, three list columns named by number are written as amounts; every column
// not named here is text.
ColumnKind list_column_kind(int column)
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
    // At most 15 digits: every integer of 15 decimal digits is below 2^53, so a double holds it
    // exactly. Empty text is never treated as a number.
    return !text.empty() && text.size() <= 15 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

TableColumn list_table_column(int column)
{
    TableColumn table;
    // Every other column must be a valid index into column_infos(); its title is stored in GBK and
    // is converted here.
    if (column == column::kFailure)
        table.title = "失败原因";
    else if (column == column::kIsbnNote)
        table.title = "ISBN校验";
    else
        table.title = gbk_to_utf8(column_infos()[static_cast<std::size_t>(column)].title);
    table.kind = list_column_kind(column);
    // Only the row-number column may write its cells as numbers.
    table.whole_numbers = column == column::kNumber;
    return table;
}

std::vector<TableColumn> list_table_columns(const std::vector<int> &columns)
{
    std::vector<TableColumn> table;
    for (const int column : columns)
        table.push_back(list_table_column(column));
    return table;
}

void append_row_cells(std::vector<Cell> &cells, const std::vector<std::string> &texts,
                      const std::vector<TableColumn> &columns, std::uint32_t first)
{
    // Stops at the shorter list: extra texts are dropped, and missing texts leave no cell. A cell
    // is flagged as a number only in a whole_numbers column whose text is all digits ("12" yes,
    // "12a" no).
    for (std::size_t i = 0; i < columns.size() && i < texts.size(); ++i)
        cells.push_back(
            {first + static_cast<std::uint32_t>(i), texts[i], columns[i].whole_numbers && all_digits(texts[i])});
}

TableLayout titled_table_layout(std::string sheet_name, const std::vector<TableColumn> &columns)
{
    TableLayout layout;
    layout.sheet_name = std::move(sheet_name);
    for (const TableColumn &column : columns)
        layout.kinds.push_back(column.kind);
    return layout;
}

TableRows titled_table_rows(std::vector<TableColumn> columns, RowTextsSource source)
{
    // The lambda owns the columns and the source. A false from the sink on the title row skips the
    // source entirely, and each later sink result goes back to the source so it can stop. The
    // lambda always reports no failure.
    return [columns = std::move(columns), source = std::move(source)](const RowVisitor &sink) {
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < columns.size(); ++i)
            cells.push_back({static_cast<std::uint32_t>(i), columns[i].title});
        std::uint32_t number = 1;
        if (!sink(SheetRow{number, cells}))
            return std::optional<ReadFailure>();
        source([&](const std::vector<std::string> &texts) {
            cells.clear();
            append_row_cells(cells, texts, columns, 0);
            // The title row is row 1, so the first text row is row 2.
            return sink(SheetRow{++number, cells});
        });
        return std::optional<ReadFailure>();
    };
}

std::optional<OrderListTable> order_list_table(const Workbook &workbook, const SheetChoice &choice,
                                               const std::vector<SheetRowLink> &links, std::vector<TableColumn> results,
                                               LinkedRowTexts texts, ReadFailure &failure)
{
    // The result columns stand right of the sheet's last used column.
    std::uint32_t columns = 0;
    if (std::optional<ReadFailure> read = workbook.read_rows(choice.sheet, [&columns](const SheetRow &row) {
            // The last cell is taken as the row's rightmost. A row whose last cell is in column E
            // (4) gives 5, so the results start at column F.
            columns = std::max(columns, row.cells.back().column + 1);
            return true;
        })) {
        failure = std::move(*read);
        return std::nullopt;
    }
    OrderListTable table;
    table.layout.sheet_name = workbook.sheet_names()[choice.sheet];
    if (table.layout.sheet_name.empty())
        table.layout.sheet_name = "Sheet1"; // a CSV file's one sheet has no name
    table.layout.kinds.assign(columns, ColumnKind::Text);
    // A chosen column beyond every used cell has no layout slot to mark.
    if (choice.column < columns)
        table.layout.kinds[choice.column] = ColumnKind::Isbn;
    for (const TableColumn &column : results)
        table.layout.kinds.push_back(column.kind);
    // The workbook and the links are captured by reference, hence the rule that they outlive the
    // rows. The results and the text source are moved into the lambda.
    table.rows = [&workbook, choice, &links, results = std::move(results), texts = std::move(texts),
                  first = columns](const RowVisitor &sink) {
        std::vector<Cell> cells;
        std::vector<std::string> linked;
        auto link = links.begin();
        return workbook.read_rows(choice.sheet, [&](const SheetRow &row) {
            cells.assign(row.cells.begin(), row.cells.end());
            // Skips links to sheet rows that never came through (rows without cells), leaving the
            // cursor on the first link at or past this row.
            while (link != links.end() && link->sheet_row < row.number)
                ++link;
            // Rows are numbered from 1, so a header_row of 0 writes no result titles.
            if (row.number == choice.header_row) {
                for (std::size_t i = 0; i < results.size(); ++i)
                    cells.push_back({first + static_cast<std::uint32_t>(i), results[i].title});
            } else if (link != links.end() && link->sheet_row == row.number && texts(link->row, linked)) {
                append_row_cells(cells, linked, results, first);
            }
            // Every sheet row goes out, linked or not, at its own number.
            return sink(SheetRow{row.number, cells});
        });
    };
    return table;
}

} // namespace lorvane::sheets
