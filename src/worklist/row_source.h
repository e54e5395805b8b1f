#pragma once
// Read-only access to the rows while the list is locked, for code that computes a new order.
#include <cstddef>
#include <functional>
#include <string_view>

namespace lorvane {

// Room for a cell text the list makes up on reading (the import number of column 0).
struct NumberText {
    char digits[16];
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t size() const = 0;
    // The text of a cell. The view stays valid while the order is computed; when the list makes
    // the text up, it lives in `scratch`, so keep one NumberText per kept view.
    virtual std::string_view cell(std::size_t index, int column, NumberText &scratch) const = 0;
    virtual bool checked(std::size_t index) const = 0;
    // Calls visit(index, text) for the cell of `column` of every row, in the order the rows are
    // stored, which reads memory in order even after the list was sorted. The text is valid
    // while the order is computed, except a made-up one (column 0), valid during the call only.
    virtual void for_each_cell(int column, const std::function<void(std::size_t, std::string_view)> &visit) const = 0;
};

} // namespace lorvane
