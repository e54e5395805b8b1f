#pragma once
// Sorting the work list by a column header click: by value (number or text) with the direction
// shown as an arrow in the title, or by check mark for the ISBN column.
#include <array>
#include <optional>

#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane {

enum class KeyKind { Number, Textual };

// Reorders the rows by the trimmed text (or its number) of `column` in the order the bisection
// insertion gives (sort_order.h), reversed for a descending sort. Every cell and the mark move
// with their row; the current row stays current at its new place and is scrolled into view.
void sort_rows_by_value(ResultList &list, int column, KeyKind kind, bool ascending);

// Reorders the rows by check mark with the Shell sort of sort_order.h, checked rows first when
// `descending`. Every cell moves with its row; the current row index stays where it was.
void sort_rows_by_check_mark(ResultList &list, bool descending);

// The state of the list's header, kept by the GUI thread: the current titles (a value column's
// direction lives only in its title) and `CheckSortDescending`.
class ColumnHeader final {
public:
    ColumnHeader(); // the titles as created, CheckSortDescending false

    const Text &title(int column) const; // empty outside 0..17
    void set_title(int column, Text title);
    bool check_sort_descending() const { return check_sort_descending_; }
    // Flips CheckSortDescending and returns its new value.
    bool toggle_check_sort_descending() { return check_sort_descending_ = !check_sort_descending_; }

private:
    std::array<Text, kColumnCount> titles_;
    bool check_sort_descending_ = false;
};

struct HeaderClickOutcome {
    bool sorted = false;                // the rows were sorted (possibly an empty list)
    std::optional<int> retitled_column; // this column's title changed; show header.title(column)
};

// The header click: a value column sorts ascending when its title holds ↓ and descending
// otherwise, then gets its arrow title; the ISBN column toggles CheckSortDescending and sorts by
// check mark (its title never changes); columns 5, 12 and 14 do nothing.
HeaderClickOutcome on_column_header_clicked(ResultList &list, ColumnHeader &header, int column);

} // namespace lorvane
