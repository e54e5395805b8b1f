/*
 * A header click looks up the column's sort rule. It then sorts by value, reading the direction
 * from the title kept in ColumnHeader and writing the new arrow back, or sorts by check mark,
 * toggling the header's flag. Both sorts pass ResultList::reorder a function that builds a row
 * permutation from the RowSource it receives, plus a rule for where the current row ends up.
 */
#include "worklist/column_sort.h"

#include <algorithm>
#include <vector>

#include "worklist/columns.h"
#include "worklist/sort_order.h"
#include "worklist/text_number.h"

namespace lorvane {

void sort_rows_by_value(ResultList &list, int column, KeyKind kind, bool ascending)
{
    if (!is_valid_column(column))
        return;
    list.reorder(
        [column, kind, ascending](const RowSource &rows) {
            const std::size_t n = rows.size();
            std::vector<std::uint32_t> order;
            // Keys are gathered by row index first and then ordered once. A descending sort
            // reverses the ascending order, so rows with equal keys also come out reversed.
            if (kind == KeyKind::Number) {
                std::vector<double> keys(n);
                rows.for_each_cell(column, [&keys](std::size_t i, std::string_view text) {
                    keys[i] = text_to_number(trimmed_key(text));
                });
                order = bisection_insertion_order(std::span<const double>(keys));
            } else if (column != column::kNumber) {
                std::vector<std::string_view> keys(n);
                rows.for_each_cell(column,
                                   [&keys](std::size_t i, std::string_view text) { keys[i] = trimmed_key(text); });
                order = bisection_insertion_order(std::span<const std::string_view>(keys));
            } else {
                // The import numbers are made up on reading and need a place of their own per row.
                std::vector<std::string_view> keys(n);
                // This branch is reached only with a textual key on the number column. Each view
                // in keys points into scratch[i], so scratch must outlive the ordering call.
                std::vector<NumberText> scratch(n);
                for (std::size_t i = 0; i < n; ++i)
                    keys[i] = trimmed_key(rows.cell(i, column, scratch[i]));
                order = bisection_insertion_order(std::span<const std::string_view>(keys));
            }
            if (!ascending)
                std::reverse(order.begin(), order.end());
            return order;
        },
        CurrentAfterReorder::FollowRow);
}

void sort_rows_by_check_mark(ResultList &list, bool descending)
{
    list.reorder(
        [descending](const RowSource &rows) {
            std::vector<std::uint8_t> marks(rows.size());
            for (std::size_t i = 0; i < marks.size(); ++i)
                marks[i] = rows.checked(i) ? 1 : 0;
            return check_mark_shell_order(marks, descending);
        },
        CurrentAfterReorder::KeepIndex);
}

ColumnHeader::ColumnHeader()
{
    for (int c = 0; c < kColumnCount; ++c)
        titles_[static_cast<std::size_t>(c)] = Text(column_infos()[static_cast<std::size_t>(c)].title);
}

const Text &ColumnHeader::title(int column) const
{
    // Static, so the returned reference stays valid for an out-of-range column.
    static const Text kNone;
    return is_valid_column(column) ? titles_[static_cast<std::size_t>(column)] : kNone;
}

void ColumnHeader::set_title(int column, Text title)
{
    if (is_valid_column(column))
        titles_[static_cast<std::size_t>(column)] = std::move(title);
}

HeaderClickOutcome on_column_header_clicked(ResultList &list, ColumnHeader &header, int column)
{
    const ColumnSortRule rule = column_sort_rule(column);
    HeaderClickOutcome outcome;
    switch (rule.key) {
    case SortKey::None:
        return outcome;
    case SortKey::CheckMark:
        // The flag flips before sorting, so the first click sorts checked rows first.
        sort_rows_by_check_mark(list, header.toggle_check_sort_descending());
        outcome.sorted = true;
        return outcome;
    case SortKey::Number:
    case SortKey::Textual:
        break;
    }
    // Only a ↓ in the current title sorts ascending. A title with no arrow or with ↑ sorts
    // descending. Example: a fresh title sorts descending and gains ↓, and the next click sorts
    // ascending and gains ↑.
    const bool ascending = find_text(header.title(column), kArrowDown) != std::string_view::npos;
    sort_rows_by_value(list, column, rule.key == SortKey::Number ? KeyKind::Number : KeyKind::Textual, ascending);
    // The title is built from title_base, not the current title, so arrows never pile up and any
    // title set earlier is replaced.
    header.set_title(column, Text(rule.title_base) + Text(ascending ? kArrowUp : kArrowDown));
    outcome.sorted = true;
    outcome.retitled_column = column;
    return outcome;
}

} // namespace lorvane
