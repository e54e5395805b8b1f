#pragma once
// The non-empty cells of one row packed into one allocation, so that a row with two filled
// cells does not pay for eighteen strings. Layout: a reference count, a 32-bit column mask, the
// length of each present cell in column order as a base-128 varint, then the cell bytes in the
// same order. A block never changes once made; a write makes a new one. Its reference count
// lets a reader (the export) keep the texts it needs after the list's lock is released.
#include <atomic>
#include <span>
#include <string_view>

#include "worklist/row_types.h"

namespace lorvane::cell_block {

// An owning, shared handle to a block (null: no cells).
class Block final {
public:
    Block() = default;
    Block(const Block &other) noexcept;
    Block(Block &&other) noexcept : data_(other.data_) { other.data_ = nullptr; }
    Block &operator=(Block other) noexcept
    {
        std::swap(data_, other.data_);
        return *this;
    }
    ~Block();

    const char *get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    void reset() { Block().swap(*this); }
    void swap(Block &other) noexcept { std::swap(data_, other.data_); }

private:
    friend Block with_writes(const char *block, std::span<const CellWrite> writes);
    explicit Block(char *data) : data_(data) {}
    char *data_ = nullptr;
};

// Columns present in `block` (null: none).
ColumnMask columns(const char *block);

// The text of `column` in `block`; empty when absent.
std::string_view get(const char *block, int column);

// All texts of `block`, indexed by column (absent: empty).
void get_all(const char *block, std::span<std::string_view, kColumnCount> cells);

// A new block holding `block` with `writes` applied (later writes of a column win; empty text
// removes the cell); null when no cell is left. Columns outside 0..17 are ignored. The texts
// may point into `block` itself.
Block with_writes(const char *block, std::span<const CellWrite> writes);

} // namespace lorvane::cell_block
