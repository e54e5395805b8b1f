/*
 * Turns work-list rows into UTF-8 cell texts and feeds them to the sheets layer as tables.
 * row_texts decodes every cell and, where a record is present, takes title, publication and price
 * from the record itself; pick_texts then narrows those texts to the requested columns in order.
 * list_table_rows and order_list_table hand the sheets layer callbacks that run later: the ids and
 * columns are moved into them, while the list (and for order lists the origin) is held by
 * reference. Each read of the order workbook, both while the table is built and on every later
 * visit of its rows, happens under the book's mutex.
 */
#include "app/list_table.h"

#include "marc/iso2709_reader.h"
#include "marc/summary.h"
#include "text/encoding.h"

namespace lorvane::app {

void row_texts(const ResultRow &row, RowTexts &texts)
{
    // Every column gets its GBK-decoded text first, so a row without a record, or a part the user
    // edited, still has a text.
    for (int column = 0; column < kColumnCount; ++column)
        texts[static_cast<std::size_t>(column)] = gbk_to_utf8(row.cells[static_cast<std::size_t>(column)]);
    const Text &record = row.cells[column::kMarc];
    // With no record there is nothing to read the parts from, so the decoded texts stand.
    if (record.empty())
        return;
    // The record's parts in UTF-8 where the cell still holds what the lookup wrote from it (GBK,
    // which lacks some characters); a cell the user edited keeps the edit.
    thread_local marc::ParsedRecord parsed;
    // One parse buffer per thread, reused by each call on that thread and never shared between
    // threads.
    marc::parse_record(record, parsed);
    // The record is summarized twice: the GBK summary is what each cell is compared with, the
    // UTF-8 summary is what replaces it.
    const marc::Summary gbk = marc::summarize(parsed.record, marc::Charset::Gbk);
    const marc::Summary utf8 = marc::summarize(parsed.record, marc::Charset::Utf8);
    // Each column is paired with the Summary member it shows, as a pointer to member, so one loop
    // handles all three parts.
    const std::array<std::pair<int, Text marc::Summary::*>, 3> parts = {
        {{column::kTitle, &marc::Summary::title},
         {column::kPublication, &marc::Summary::publication},
         {column::kPrice, &marc::Summary::price}}};
    for (const auto &[column, part] : parts) {
        // Exact byte comparison: a title cell still equal to the GBK summary's title takes the
        // UTF-8 title, while one edited by even a single character keeps its decoded edit.
        if (row.cells[static_cast<std::size_t>(column)] == gbk.*part)
            texts[static_cast<std::size_t>(column)] = utf8.*part;
    }
}

namespace {

// The texts of `columns` of `texts`, in that order.
void pick_texts(const RowTexts &texts, const std::vector<int> &columns, std::vector<std::string> &picked)
{
    // Cleared first because the buffer is reused for every row, so it holds only this row's texts.
    picked.clear();
    for (const int column : columns)
        picked.push_back(texts[static_cast<std::size_t>(column)]);
}

} // namespace

sheets::TableLayout list_table_layout(const std::vector<int> &columns)
{
    // Built from the same list_table_columns call as list_table_rows, so the title row and the
    // data rows line up.
    return sheets::titled_table_layout("列表", sheets::list_table_columns(columns));
}

sheets::TableRows list_table_rows(const ResultList &list, std::vector<RowId> ids, std::vector<int> columns)
{
    std::vector<sheets::TableColumn> table = sheets::list_table_columns(columns);
    // ids and columns are moved into the callback because it runs later, when the sheets layer
    // writes; the list is only referenced and must still exist then.
    return sheets::titled_table_rows(std::move(table), [&list, ids = std::move(ids), columns = std::move(columns)](
                                                           const sheets::RowTextsSink &sink) {
        // These buffers are made once per visit and reused for every row.
        RowTexts texts;
        std::vector<std::string> picked;
        for (const RowId id : ids) {
            // A row deleted since the ids were taken yields no value and is skipped, so the table
            // can have fewer rows than ids.
            const std::optional<ResultRow> row = list.row_by_id(id);
            if (!row)
                continue;
            row_texts(*row, texts);
            pick_texts(texts, columns, picked);
            // A false answer from the sink ends the walk, and the remaining ids are never read.
            if (!sink(picked))
                return;
        }
    });
}

std::optional<sheets::OrderListTable> order_list_table(const ResultList &list, const OrderListOrigin &origin,
                                                       sheets::ReadFailure &failure)
{
    // Built once, on the first call, from the result column list, and shared by every later call.
    static const std::vector<int> results(sheets::kResultColumns.begin(), sheets::kResultColumns.end());
    // Mutable so the lambda owns one RowTexts buffer and reuses it for each row the sheets layer
    // asks for; false tells it the id is no longer in the list.
    const auto texts = [&list, all = RowTexts()](RowId id, std::vector<std::string> &picked) mutable {
        const std::optional<ResultRow> listed = list.row_by_id(id);
        if (!listed)
            return false;
        row_texts(*listed, all);
        pick_texts(all, results, picked);
        return true;
    };
    std::optional<sheets::OrderListTable> table;
    {
        // The workbook is read inside order_list_table, so the mutex is held only for that call.
        std::lock_guard lock(origin.book->reading);
        table = sheets::order_list_table(origin.book->workbook, origin.choice, origin.links,
                                         sheets::list_table_columns(results), texts, failure);
    }
    if (table) // the rows read the workbook again: under its lock too
        table->rows = [rows = std::move(table->rows), &origin](const sheets::RowVisitor &sink) {
            std::lock_guard lock(origin.book->reading);
            return rows(sink);
        };
    return table;
}

} // namespace lorvane::app
