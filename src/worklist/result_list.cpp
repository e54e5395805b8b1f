/*
 * Keeps the work list's rows in a RowStore behind one mutex: each public method takes the lock,
 * reads or changes the store and, for a change, tells the single observer while still holding the
 * lock, so notifications arrive in the order the changes were made. Rows are reached by position
 * or by RowId. The current row is held as a RowId, so it follows its row through a sort and is
 * dropped when that row is removed. remove_marked_locked and notify_marks_all expect the caller to
 * hold the lock already.
 */
#include "worklist/result_list.h"

#include <algorithm>

#include "worklist/result_classification.h"
#include "worklist/row_store.h"

namespace lorvane {

ResultList::ResultList() : store_(std::make_unique<RowStore>()) {}

ResultList::~ResultList() = default;

// The observer is not owned; because notifications are sent under the same lock, none is still
// going to the old observer once this returns.
void ResultList::set_observer(ResultListObserver *observer)
{
    std::lock_guard lock(mutex_);
    observer_ = observer;
}

std::size_t ResultList::size() const
{
    std::lock_guard lock(mutex_);
    return store_->size();
}

std::optional<RowId> ResultList::id_at(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size())
        return std::nullopt;
    return store_->id_at(index);
}

std::optional<std::size_t> ResultList::index_of(RowId id) const
{
    std::lock_guard lock(mutex_);
    return store_->index_of(id);
}

std::vector<RowId> ResultList::row_ids() const
{
    std::lock_guard lock(mutex_);
    std::vector<RowId> ids;
    ids.reserve(store_->size());
    for (std::size_t i = 0; i < store_->size(); ++i)
        ids.push_back(store_->id_at(i));
    return ids;
}

std::vector<RowId> ResultList::checked_row_ids() const
{
    std::lock_guard lock(mutex_);
    std::vector<RowId> ids;
    for (std::size_t i = 0; i < store_->size(); ++i) {
        if (store_->checked(i))
            ids.push_back(store_->id_at(i));
    }
    return ids;
}

// store_->cell fills a view with the help of scratch, so the Text copy is made here while both
// scratch and the lock are alive; a bad index or column gives an empty Text.
Text ResultList::cell(std::size_t index, int column) const
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size() || !is_valid_column(column))
        return {};
    NumberText scratch{};
    return Text(store_->cell(index, column, scratch));
}

// Unlike cell, a row that is gone (nullopt) is told apart from a bad column (empty Text).
std::optional<Text> ResultList::cell_by_id(RowId id, int column) const
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return std::nullopt;
    if (!is_valid_column(column))
        return Text();
    NumberText scratch{};
    return Text(store_->cell(*index, column, scratch));
}

namespace {

// Steps over whole characters until max_bytes is reached, so no character is split and the start
// can run one byte past max_bytes. With max_bytes 3 and a cell of two ASCII bytes, a double-byte
// character and one ASCII byte, end goes 1, 2, 4: four bytes kept, truncated since 4 < 5.
CellStart start_of(std::string_view cell, std::size_t max_bytes)
{
    std::size_t end = 0;
    while (end < cell.size() && end < max_bytes)
        end += gbk_char_length(cell, end);
    return {Text(cell.substr(0, end)), end < cell.size()};
}

} // namespace

CellStart ResultList::cell_start(std::size_t index, int column, std::size_t max_bytes) const
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size() || !is_valid_column(column))
        return {};
    NumberText scratch{};
    return start_of(store_->cell(index, column, scratch), max_bytes);
}

std::optional<CellStart> ResultList::cell_start_by_id(RowId id, int column, std::size_t max_bytes) const
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return std::nullopt;
    if (!is_valid_column(column))
        return CellStart{};
    NumberText scratch{};
    return start_of(store_->cell(*index, column, scratch), max_bytes);
}

// Like row, but each cell is cut by start_of and its truncation flag is dropped.
std::optional<ResultRow> ResultList::row_start(std::size_t index, std::size_t max_bytes) const
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size())
        return std::nullopt;
    ResultRow row;
    row.id = store_->id_at(index);
    row.checked = store_->checked(index);
    NumberText scratch{};
    for (int c = 0; c < kColumnCount; ++c)
        row.cells[static_cast<std::size_t>(c)] = start_of(store_->cell(index, c, scratch), max_bytes).text;
    return row;
}

bool ResultList::is_checked(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    return index < store_->size() && store_->checked(index);
}

std::optional<bool> ResultList::is_checked_by_id(RowId id) const
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return std::nullopt;
    return store_->checked(*index);
}

std::optional<ResultRow> ResultList::row(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size())
        return std::nullopt;
    return store_->snapshot(index);
}

std::optional<ResultRow> ResultList::row_by_id(RowId id) const
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return std::nullopt;
    return store_->snapshot(*index);
}

// Reserves before taking the lock; ids no longer in the list are skipped, so the result keeps the
// order of ids but may be shorter.
std::vector<ResultRow> ResultList::rows_by_ids(std::span<const RowId> ids) const
{
    std::vector<ResultRow> rows;
    rows.reserve(ids.size());
    std::lock_guard lock(mutex_);
    for (const RowId id : ids) {
        if (const auto index = store_->index_of(id))
            rows.push_back(store_->snapshot(*index));
    }
    return rows;
}

std::size_t ResultList::checked_count() const
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (std::size_t i = 0; i < store_->size(); ++i)
        count += store_->checked(i) ? 1 : 0;
    return count;
}

// Counts each non-empty result with is_hit and is_miss separately, not classify_result, so a text
// such as 长度不符命中 adds to both counts.
HitMissCount ResultList::count_hits_misses() const
{
    std::lock_guard lock(mutex_);
    HitMissCount count;
    NumberText scratch{};
    for (std::size_t i = 0; i < store_->size(); ++i) {
        const std::string_view result = store_->cell(i, column::kResult, scratch);
        if (result.empty())
            continue;
        count.hits += is_hit(result) ? 1 : 0;
        count.misses += is_miss(result) ? 1 : 0;
    }
    return count;
}

CellsSnapshot ResultList::checked_cells(int column) const
{
    std::lock_guard lock(mutex_);
    return store_->checked_cells(column);
}

// checked_cells takes the lock and returns a snapshot; the joining happens after the lock is
// released.
Text ResultList::checked_cells_text(int column) const
{
    return checked_cells(column).joined("\r\n");
}

bool ResultList::set_cell(std::size_t index, int column, std::string_view text)
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size() || !is_valid_column(column))
        return false;
    const CellWrite write{column, text};
    const ColumnMask written = store_->write(index, std::span<const CellWrite>(&write, 1));
    if (observer_)
        observer_->cells_changed(store_->id_at(index), index, written);
    return true;
}

bool ResultList::set_cell_by_id(RowId id, int column, std::string_view text)
{
    const CellWrite write{column, text};
    return set_cells_by_id(id, std::span<const CellWrite>(&write, 1));
}

// Observers hear of the write only when the store reports at least one column written.
bool ResultList::set_cells_by_id(RowId id, std::span<const CellWrite> writes)
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return false;
    const ColumnMask written = store_->write(*index, writes);
    if (observer_ && written != 0)
        observer_->cells_changed(id, *index, written);
    return true;
}

bool ResultList::set_cells_by_id_if(RowId id, int column, const CellPredicate &test, std::span<const CellWrite> writes)
{
    const CellTest tests[] = {{column, test}};
    return set_cells_by_id_if(id, tests, writes);
}

// Every test must pass, in order, before anything is written, and both happen under one lock, so
// no other thread can change a tested cell in between. False means either that the row is gone or
// that a test failed; an invalid column fails its test.
bool ResultList::set_cells_by_id_if(RowId id, std::span<const CellTest> tests, std::span<const CellWrite> writes)
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return false;
    NumberText scratch{};
    for (const CellTest &test : tests)
        if (!is_valid_column(test.column) || !test.test(store_->cell(*index, test.column, scratch)))
            return false;
    const ColumnMask written = store_->write(*index, writes);
    if (observer_ && written != 0)
        observer_->cells_changed(id, *index, written);
    return true;
}

// The observer is told the new row sits at size() - 1, the end.
RowId ResultList::append_row(std::span<const CellWrite> cells, bool checked)
{
    std::lock_guard lock(mutex_);
    const RowId id = store_->append(cells, checked);
    if (observer_)
        observer_->rows_inserted({store_->size() - 1, 1});
    return id;
}

std::size_t ResultList::append_imported_lines(Text text, LineNote note)
{
    std::lock_guard lock(mutex_);
    const std::size_t first = store_->size();
    const std::size_t added = store_->append_lines(std::move(text), note);
    if (observer_ && added != 0)
        observer_->rows_inserted({first, added});
    return added;
}

void ResultList::clear()
{
    std::lock_guard lock(mutex_);
    // Read before the store is cleared; the current-row notice follows the reset and is sent only
    // when there was a current row.
    const bool had_current = current_.has_value();
    store_->clear();
    current_.reset();
    if (observer_) {
        observer_->reset(ResetCause::Cleared);
        if (had_current)
            observer_->current_row_changed(std::nullopt, false);
    }
}

bool ResultList::remove_row(RowId id)
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return false;
    // A one-row mask sends the single removal through the same store_->remove as the bulk
    // removals, which also yields the ranges for the observer.
    std::vector<std::uint8_t> doomed(store_->size(), 0);
    doomed[*index] = 1;
    const std::vector<IndexRange> removed = store_->remove(doomed);
    const bool was_current = current_ == id;
    if (was_current)
        current_.reset();
    if (observer_) {
        observer_->rows_removed(removed);
        if (was_current)
            observer_->current_row_changed(std::nullopt, false);
    }
    return true;
}

// Removes every checked row and returns how many; when none is checked nothing changes and nothing
// is sent.
std::size_t ResultList::remove_marked_locked()
{
    std::vector<std::uint8_t> doomed(store_->size(), 0);
    std::size_t count = 0;
    for (std::size_t i = 0; i < store_->size(); ++i) {
        if (store_->checked(i)) {
            doomed[i] = 1;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    // Decided before store_->remove, while the current row's index still matches the mask.
    const bool current_goes = current_ && doomed[*store_->index_of(*current_)];
    const std::vector<IndexRange> removed = store_->remove(doomed);
    if (current_goes)
        current_.reset();
    if (observer_) {
        observer_->rows_removed(removed);
        if (current_goes)
            observer_->current_row_changed(std::nullopt, false);
    }
    return count;
}

std::size_t ResultList::remove_checked_rows()
{
    std::lock_guard lock(mutex_);
    return remove_marked_locked();
}

std::size_t ResultList::remove_rows_where(int column, const CellPredicate &test)
{
    std::lock_guard lock(mutex_);
    // The loop overwrites every row's mark with the test result, so the checked rows become
    // exactly the matching ones and remove_marked_locked removes those; with an invalid column no
    // row passes and nothing is removed.
    bool marks_were_set = false;
    NumberText scratch{};
    for (std::size_t i = 0; i < store_->size(); ++i) {
        marks_were_set = marks_were_set || store_->checked(i);
        store_->set_checked(i, is_valid_column(column) && test(store_->cell(i, column, scratch)));
    }
    const std::size_t removed = remove_marked_locked();
    // The marks the user had set on the rows that stay are gone too.
    if (marks_were_set)
        notify_marks_all();
    return removed;
}

bool ResultList::set_checked(std::size_t index, bool checked)
{
    std::lock_guard lock(mutex_);
    if (index >= store_->size())
        return false;
    store_->set_checked(index, checked);
    if (observer_)
        observer_->marks_changed({index, 1});
    return true;
}

bool ResultList::set_checked_by_id(RowId id, bool checked)
{
    std::lock_guard lock(mutex_);
    const auto index = store_->index_of(id);
    if (!index)
        return false;
    store_->set_checked(*index, checked);
    if (observer_)
        observer_->marks_changed({*index, 1});
    return true;
}

void ResultList::set_checked_range(IndexRange rows, bool checked)
{
    std::lock_guard lock(mutex_);
    // Clamps the range to the list: with 10 rows, {8, 5} becomes {8, 2}, rows 8 and 9; {12, 3}
    // starts at 10 with count 0 and does nothing.
    const std::size_t first = std::min(rows.first, store_->size());
    const std::size_t count = std::min(rows.count, store_->size() - first);
    if (count == 0)
        return;
    for (std::size_t i = first; i < first + count; ++i)
        store_->set_checked(i, checked);
    if (observer_)
        observer_->marks_changed({first, count});
}

void ResultList::set_all_checked(bool checked)
{
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < store_->size(); ++i)
        store_->set_checked(i, checked);
    notify_marks_all();
}

void ResultList::invert_checks()
{
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < store_->size(); ++i)
        store_->set_checked(i, !store_->checked(i));
    notify_marks_all();
}

// Sets every row's mark, passing or not, so earlier marks are replaced; returns the number
// checked.
std::size_t ResultList::check_exactly_where(int column, const CellPredicate &test)
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    NumberText scratch{};
    for (std::size_t i = 0; i < store_->size(); ++i) {
        const bool pass = is_valid_column(column) && test(store_->cell(i, column, scratch));
        store_->set_checked(i, pass);
        count += pass ? 1 : 0;
    }
    notify_marks_all();
    return count;
}

std::size_t ResultList::check_exactly(std::span<const RowId> ids)
{
    std::lock_guard lock(mutex_);
    // All marks are cleared first; the !checked test keeps a repeated id from counting twice and
    // unknown ids are skipped, so the count is of distinct rows found.
    for (std::size_t i = 0; i < store_->size(); ++i)
        store_->set_checked(i, false);
    std::size_t count = 0;
    for (const RowId id : ids) {
        const auto index = store_->index_of(id);
        if (index && !store_->checked(*index)) {
            store_->set_checked(*index, true);
            ++count;
        }
    }
    notify_marks_all();
    return count;
}

std::optional<std::size_t> ResultList::current_row() const
{
    std::lock_guard lock(mutex_);
    return current_ ? store_->index_of(*current_) : std::nullopt;
}

std::optional<RowId> ResultList::current_row_id() const
{
    std::lock_guard lock(mutex_);
    return current_;
}

void ResultList::set_current_row(std::optional<std::size_t> index)
{
    std::lock_guard lock(mutex_);
    // An index past the end clears the current row; choosing the row that is already current sends
    // nothing.
    std::optional<RowId> next;
    if (index && *index < store_->size())
        next = store_->id_at(*index);
    if (next == current_)
        return;
    current_ = next;
    if (observer_)
        observer_->current_row_changed(next ? index : std::nullopt, false);
}

std::size_t ResultList::miss_count() const
{
    std::lock_guard lock(mutex_);
    return miss_count_;
}

void ResultList::set_miss_count(std::size_t count)
{
    std::lock_guard lock(mutex_);
    miss_count_ = count;
}

bool ResultList::reorder(const OrderFunction &order, CurrentAfterReorder current)
{
    std::lock_guard lock(mutex_);
    // The order function runs under the lock with the store itself and must return a permutation:
    // n entries, each below n, none twice. For n = 3, {2, 0, 1} passes and {2, 0, 0} fails at the
    // second 0; any failure returns false before the store is touched.
    std::vector<std::uint32_t> new_order = order(*store_);
    const std::size_t n = store_->size();
    if (new_order.size() != n)
        return false;
    std::vector<std::uint8_t> seen(n, 0);
    for (const std::uint32_t from : new_order) {
        if (from >= n || seen[from])
            return false;
        seen[from] = 1;
    }
    // Read before permute. KeepIndex keeps the current position, so the current row becomes
    // whichever row moved there; otherwise the current id stays and the view is asked to scroll to
    // its new index.
    const std::optional<std::size_t> current_index = current_ ? store_->index_of(*current_) : std::nullopt;
    store_->permute(new_order);
    std::optional<std::size_t> shown_index;
    bool scroll = false;
    if (current_index) {
        if (current == CurrentAfterReorder::KeepIndex) {
            current_ = store_->id_at(*current_index);
            shown_index = current_index;
        } else {
            shown_index = store_->index_of(*current_);
            scroll = true;
        }
    }
    if (observer_) {
        // A sort is reported as a reset, followed by the current row's position when there is one.
        observer_->reset(ResetCause::Sorted);
        if (shown_index)
            observer_->current_row_changed(shown_index, scroll);
    }
    return true;
}

// One range covers every row; an empty list sends nothing.
void ResultList::notify_marks_all()
{
    if (observer_ && store_->size() != 0)
        observer_->marks_changed({0, store_->size()});
}

} // namespace lorvane
