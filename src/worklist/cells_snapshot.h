#pragma once
// The texts of one column of some rows, taken in one step under the list's lock and readable
// after it is released: the snapshot shares the storage it points into, copying no text.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "worklist/cell_block.h"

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
    std::vector<cell_block::Block> blocks_;          // keeps the cells of packed blocks
    std::vector<std::shared_ptr<const Text>> texts_; // keeps imported lines
    std::unique_ptr<char[]> numbers_;                // import numbers, written out
};

} // namespace lorvane
