#pragma once
// Hands every change of a ResultList to two observers in turn, since the list has room for one
// (for instance the window's model and the kept list). Either may be null. Both run under the
// list's lock, so the rules of ResultListObserver hold for each.
#include "worklist/result_list_observer.h"

namespace lorvane {

class FanOutObserver final : public ResultListObserver {
public:
    FanOutObserver(ResultListObserver *first, ResultListObserver *second) : first_(first), second_(second) {}

    void rows_inserted(IndexRange rows) override
    {
        if (first_)
            first_->rows_inserted(rows);
        if (second_)
            second_->rows_inserted(rows);
    }
    void rows_removed(std::span<const IndexRange> ranges) override
    {
        if (first_)
            first_->rows_removed(ranges);
        if (second_)
            second_->rows_removed(ranges);
    }
    void cells_changed(RowId id, std::size_t index, ColumnMask columns) override
    {
        if (first_)
            first_->cells_changed(id, index, columns);
        if (second_)
            second_->cells_changed(id, index, columns);
    }
    void marks_changed(IndexRange rows) override
    {
        if (first_)
            first_->marks_changed(rows);
        if (second_)
            second_->marks_changed(rows);
    }
    void reset(ResetCause cause) override
    {
        if (first_)
            first_->reset(cause);
        if (second_)
            second_->reset(cause);
    }
    void current_row_changed(std::optional<std::size_t> index, bool scroll_into_view) override
    {
        if (first_)
            first_->current_row_changed(index, scroll_into_view);
        if (second_)
            second_->current_row_changed(index, scroll_into_view);
    }

private:
    ResultListObserver *first_;
    ResultListObserver *second_;
};

} // namespace lorvane
