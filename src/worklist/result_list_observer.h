#pragma once
// What a view of the work list hears. One observer per list; see ResultList::set_observer.
#include <cstddef>
#include <optional>
#include <span>

#include "worklist/row_types.h"

namespace lorvane {

// Why every row may have changed at once.
enum class ResetCause {
    Cleared, // the list is empty now
    Sorted,  // same rows, new order (cells and marks moved with their rows)
};

// Every callback runs on the thread that made the change, while the list's lock is held, in the
// exact order of the changes; indices in a callback are valid at that moment. An observer
// therefore queues what it hears (for instance to the GUI thread) and returns at once; it must
// not call back into the list from inside a callback. A bulk command notifies once, not per row.
// The default implementations ignore the change.
class ResultListObserver {
public:
    virtual ~ResultListObserver() = default;

    // Rows [first, first + count) were inserted (appended, so far).
    virtual void rows_inserted(IndexRange /*rows*/) {}

    // Rows were removed. The ranges are ascending, disjoint and given in the indices the rows had
    // before this removal; a view that removes them one by one should go from the last to the first.
    virtual void rows_removed(std::span<const IndexRange> /*ranges*/) {}

    // Cells of one row changed through a write by id (or one cell by index): `index` is its
    // position now, `columns` the columns written.
    virtual void cells_changed(RowId /*id*/, std::size_t /*index*/, ColumnMask /*columns*/) {}

    // Check marks of the rows in the range may have changed (one call for a whole command).
    virtual void marks_changed(IndexRange /*rows*/) {}

    // Everything may have changed: re-read the whole list.
    virtual void reset(ResetCause /*cause*/) {}

    // The current row is now another row (or none): set, deleted, or moved by a sort.
    // `scroll_into_view` asks the view to make it visible (after a value sort).
    virtual void current_row_changed(std::optional<std::size_t> /*index*/, bool /*scroll_into_view*/) {}
};

} // namespace lorvane
