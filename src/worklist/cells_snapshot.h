#pragma once
// The texts of one column of some rows, taken in one step under the list's lock and readable
// after it is released: the snapshot points into the list's storage, copying no text. While a
// snapshot lives, the list keeps the cell blocks it replaces or deletes instead of freeing them.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace lorvane {

class CellsSnapshot final {
public:
    std::size_t size() const { return cells_.size(); }
    std::span<const std::string_view> cells() const { return cells_; }
    // Each cell followed by `separator`.
    Text joined(std::string_view separator) const;

private:
    friend class RowStore;
    std::vector<std::string_view> cells_;
    std::shared_ptr<const void> retired_;            // keeps blocks the list lets go meanwhile
    std::vector<std::shared_ptr<const Text>> texts_; // keeps imported lines
    std::unique_ptr<char[]> numbers_;                // import numbers, written out
};

} // namespace lorvane
