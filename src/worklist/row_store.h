#pragma once
// The compact row storage behind ResultList; not thread-safe (ResultList locks around it).
//
// Per row: 32 bytes in the row vector plus 8 in the id table. Imported lines are not copied:
// the rows point into the imported text, which the store keeps, and the import number of
// column 0 is kept as an integer and turned into text on reading. Every other non-empty cell
// lives in one packed block per row (cell_block.h). Text of deleted or overwritten imported
// lines is given back by compacting the kept text once more than half of it is dead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "worklist/cell_block.h"
#include "worklist/row_source.h"
#include "worklist/row_types.h"

namespace lorvane {

class RowStore final : public RowSource {
public:
    struct Row {
        const char *line = nullptr; // column 1 inside an imported text; null: see `extra`
        std::uint32_t line_size = 0;
        std::uint32_t number = 0; // column 0 as imported; 0: see `extra`
        cell_block::Block extra;  // every other non-empty cell
        std::uint32_t slot = 0;   // entry of the id table
        bool checked = false;
    };

    std::size_t size() const override { return rows_.size(); }
    std::string_view cell(std::size_t index, int column, NumberText &scratch) const override;
    bool checked(std::size_t index) const override { return rows_[index].checked; }

    RowId id_at(std::size_t index) const;
    std::optional<std::size_t> index_of(RowId id) const;
    ResultRow snapshot(std::size_t index) const;

    // Returns the columns actually written (valid ones).
    ColumnMask write(std::size_t index, std::span<const CellWrite> writes);
    void set_checked(std::size_t index, bool value) { rows_[index].checked = value; }

    RowId append(std::span<const CellWrite> cells, bool checked);
    std::size_t append_lines(Text text);
    void clear();

    // Removes the rows whose flag is set in `doomed` (one per row) and returns the removed
    // ranges, ascending, in the old indices.
    std::vector<IndexRange> remove(const std::vector<bool> &doomed);

    // Puts the row at old index order[p] at position p; `order` must be a permutation.
    void permute(const std::vector<std::uint32_t> &order);

private:
    struct Slot {
        std::uint32_t index = 0;      // position of the row; next free slot while free
        std::uint32_t generation = 0; // odd while a row holds the slot
    };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    std::uint32_t take_slot(std::size_t index);
    void free_slot(std::uint32_t slot);
    RowId id_of(std::uint32_t slot) const;
    void drop_line(Row &row);
    void compact_lines_if_mostly_dead();

    std::vector<Row> rows_;
    std::vector<Slot> slots_;
    std::uint32_t free_slot_ = kNoSlot;
    std::vector<std::unique_ptr<Text>> texts_; // imported texts the rows point into
    std::size_t text_bytes_ = 0;               // bytes of all kept texts
    std::size_t live_line_bytes_ = 0;          // bytes of them still used by rows
};

static_assert(sizeof(RowStore::Row) == 32, "a row should stay at 32 bytes");

} // namespace lorvane
