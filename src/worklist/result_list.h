#pragma once
// ResultList: the one store of the work. Rows of 18 GBK cells and a check mark, each with a
// stable RowId; the current row; the count of the last select-misses command.
//
// Any thread may read and write it: every member takes the list's lock for a short, bounded
// step, and each step is reported to the observer once (see result_list_observer.h). Lookups
// address rows by id; a write to a row that is gone returns false and changes nothing.
// Out-of-range indices and columns are refused the same way (empty text, false, nullopt).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "worklist/cells_snapshot.h"
#include "worklist/result_list_observer.h"
#include "worklist/row_source.h"
#include "worklist/row_types.h"

namespace lorvane {

class RowStore;

// Computes a new order of the rows: element p is the current index of the row that goes to
// position p; it must be a permutation of 0..size-1. Runs with the list locked.
using OrderFunction = std::function<std::vector<std::uint32_t>(const RowSource &)>;

// A test of one cell's text, run with the list locked.
using CellPredicate = std::function<bool(std::string_view)>;

// A test of one column's cell (ResultList::set_cells_by_id_if).
struct CellTest {
    int column = 0;
    CellPredicate test;
};

// What happens to the current row when the rows are reordered.
enum class CurrentAfterReorder {
    FollowRow, // the same row stays current, at its new position, and is scrolled into view
    KeepIndex, // the position stays current, whichever row now occupies it
};

// The start of a cell (ResultList::cell_start) and whether the cell goes on after it.
struct CellStart {
    Text text;
    bool cut = false;
};

class ResultList final {
public:
    ResultList();
    ~ResultList();
    ResultList(const ResultList &) = delete;
    ResultList &operator=(const ResultList &) = delete;

    // The one observer (none: nullptr). It must outlive the list or be removed first.
    void set_observer(ResultListObserver *observer);

    // Size and identity.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    std::optional<RowId> id_at(std::size_t index) const;
    std::optional<std::size_t> index_of(RowId id) const; // O(1)
    bool contains(RowId id) const { return index_of(id).has_value(); }
    std::vector<RowId> row_ids() const;         // all rows, in list order
    std::vector<RowId> checked_row_ids() const; // checked rows, in list order

    // Reading.
    Text cell(std::size_t index, int column) const;
    std::optional<Text> cell_by_id(RowId id, int column) const; // nullopt: the row is gone
    // The start of a cell, for a display that shows only so much of a cell that can hold
    // megabytes: the characters that start in its first `max_bytes` bytes (a double-byte
    // character is never split, so it may end one byte later). Only that part is copied.
    CellStart cell_start(std::size_t index, int column, std::size_t max_bytes) const;
    std::optional<CellStart> cell_start_by_id(RowId id, int column, std::size_t max_bytes) const;
    // Every cell of a row read that way, and its mark.
    std::optional<ResultRow> row_start(std::size_t index, std::size_t max_bytes) const;
    bool is_checked(std::size_t index) const;
    std::optional<bool> is_checked_by_id(RowId id) const;
    std::optional<ResultRow> row(std::size_t index) const;
    std::optional<ResultRow> row_by_id(RowId id) const;
    // The rows of `ids` that are still there, in the order of `ids`, read in one step (a writer
    // that copies many rows takes the lock once per batch, not once per row).
    std::vector<ResultRow> rows_by_ids(std::span<const RowId> ids) const;
    std::size_t checked_count() const;
    HitMissCount count_hits_misses() const; // by column 3, see result_classification.h
    // Column `column` of every checked row, in list order, taken in one step (the export). The
    // snapshot shares the list's storage instead of copying the texts.
    CellsSnapshot checked_cells(int column) const;
    // The same, each cell followed by CR LF.
    Text checked_cells_text(int column) const;

    // Writing cells. Writing empty text empties a cell. Several writes to one row are one step
    // and one notification.
    bool set_cell(std::size_t index, int column, std::string_view text);
    bool set_cell_by_id(RowId id, int column, std::string_view text);
    bool set_cells_by_id(RowId id, std::span<const CellWrite> writes);
    bool set_cells_by_id(RowId id, std::initializer_list<CellWrite> writes)
    {
        return set_cells_by_id(id, std::span<const CellWrite>(writes.begin(), writes.size()));
    }
    // The same, only while `column` of the row still passes `test`, checked and written in one
    // step: a lookup's answer lands only in a row that still holds the ISBN it asked about.
    // False, changing nothing, when the row is gone or the test fails.
    bool set_cells_by_id_if(RowId id, int column, const CellPredicate &test, std::span<const CellWrite> writes);
    // The same with several tests, all of which must pass.
    bool set_cells_by_id_if(RowId id, std::span<const CellTest> tests, std::span<const CellWrite> writes);

    // Adding and removing rows.
    RowId append_row(std::span<const CellWrite> cells, bool checked = false);
    RowId append_row(std::initializer_list<CellWrite> cells, bool checked = false)
    {
        return append_row(std::span<const CellWrite>(cells.begin(), cells.size()), checked);
    }
    // Appends one unchecked row per line of `text` as the import cuts it (import.h): column 0
    // the line number from 1, column 1 the line, and with `note` column 16 reading as the note
    // on the ISBN cell (row_store.h), all in the one step. Returns the number of rows added.
    std::size_t append_imported_lines(Text text, LineNote note = nullptr);
    void clear();
    bool remove_row(RowId id);
    std::size_t remove_checked_rows(); // returns the number removed
    // Clears every mark and removes the rows whose `column` passes the test; returns the number removed.
    std::size_t remove_rows_where(int column, const CellPredicate &test);

    // Check marks.
    bool set_checked(std::size_t index, bool checked);
    bool set_checked_by_id(RowId id, bool checked);
    void set_checked_range(IndexRange rows, bool checked); // clipped to the list
    void set_all_checked(bool checked);
    void invert_checks();
    // Checks exactly the rows whose `column` passes the test; returns how many.
    std::size_t check_exactly_where(int column, const CellPredicate &test);
    // Checks exactly the rows of `ids` that are still there; returns how many.
    std::size_t check_exactly(std::span<const RowId> ids);

    // The current row (the view's selected row), followed by identity.
    std::optional<std::size_t> current_row() const;
    std::optional<RowId> current_row_id() const;
    void set_current_row(std::optional<std::size_t> index); // out of range: none

    // `MissCount`: rows checked by the last select-misses command.
    std::size_t miss_count() const;
    void set_miss_count(std::size_t count);

    // Reorders all rows in one step (sorting). Returns false, changing nothing, when `order`
    // does not return a permutation.
    bool reorder(const OrderFunction &order, CurrentAfterReorder current);

private:
    void notify_marks_all();
    std::size_t remove_marked_locked(); // removes the checked rows and notifies

    mutable std::mutex mutex_;
    std::unique_ptr<RowStore> store_;
    ResultListObserver *observer_ = nullptr;
    std::optional<RowId> current_;
    std::size_t miss_count_ = 0;
};

} // namespace lorvane
