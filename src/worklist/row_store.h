#pragma once
// The compact row storage behind ResultList; not thread-safe (ResultList locks around it).
//
// Rows live in slots that never move; the list order is a separate array of slot numbers, so
// sorting and deleting move 4-byte numbers, not rows, and a slot's number together with its
// generation is the row's id. Per row: 32 bytes in the slot array, 4 in the order and 4 for
// the slot's position. Imported lines are not copied: the rows point into the imported text,
// which the store keeps, and the import number of column 0 is kept as an integer and turned
// into text on reading. Every other non-empty cell lives in one packed block per row
// (cell_block.h). Text of deleted or overwritten imported lines is given back by compacting the
// kept text once more than half of it is dead.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "worklist/cell_block.h"
#include "worklist/cells_snapshot.h"
#include "worklist/row_source.h"
#include "worklist/row_types.h"

namespace lorvane {

class RowStore final : public RowSource {
public:
    RowStore() = default;
    ~RowStore() override; // hands the blocks to living snapshots, if any
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    std::size_t size() const override { return order_.size(); }
    std::string_view cell(std::size_t index, int column, NumberText &scratch) const override;
    bool checked(std::size_t index) const override { return rows_[order_[index]].checked; }
    void for_each_cell(int column, const std::function<void(std::size_t, std::string_view)> &visit) const override;

    RowId id_at(std::size_t index) const;
    std::optional<std::size_t> index_of(RowId id) const;
    ResultRow snapshot(std::size_t index) const;
    CellsSnapshot checked_cells(int column) const;

    // Returns the columns changed: those written (valid ones), and column 16 when it reads as
    // the import note of a written ISBN cell.
    ColumnMask write(std::size_t index, std::span<const CellWrite> writes);
    void set_checked(std::size_t index, bool value) { rows_[order_[index]].checked = value; }

    RowId append(std::span<const CellWrite> cells, bool checked);
    // One row per line. With `note`, column 16 of those rows reads as `note` of their ISBN cell
    // (as it stands when read) until column 16 itself is written: a million noted lines cost
    // neither memory nor import time.
    std::size_t append_lines(Text text, LineNote note = nullptr);
    void clear();

    // Removes the rows whose flag is set in `doomed` (one per row) and returns the removed
    // ranges, ascending, in the old indices.
    std::vector<IndexRange> remove(const std::vector<std::uint8_t> &doomed);

    // Puts the row at old index order[p] at position p; `order` must be a permutation, and is
    // used up.
    void permute(std::vector<std::uint32_t> &order);

private:
    struct Row {
        const char *line = nullptr; // column 1 inside an imported text; null: see `extra`
        std::uint32_t line_size = 0;
        std::uint32_t number = 0;     // column 0 as imported (0: see `extra`); next free slot while free
        cell_block::Block extra;      // every other non-empty cell
        std::uint32_t generation = 0; // odd while the slot holds a row
        bool checked = false;
        std::uint8_t line_note = 0; // column 16: line_notes_[line_note - 1] of column 1; 0: see `extra`
    };
    static_assert(sizeof(Row) == 32, "a row should stay at 32 bytes");
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    const Row &row_at(std::size_t index) const { return rows_[order_[index]]; }
    // A cell kept in the row's block, or its import note.
    std::string_view extra_cell(const Row &row, int column) const;
    std::string_view line_of(const Row &row) const; // column 1
    Row &row_at(std::size_t index) { return rows_[order_[index]]; }
    std::uint32_t take_slot();
    void free_slot(std::uint32_t slot);
    void drop_line(Row &row);
    // The code of a note function (1-255), 0 when the codes are used up.
    std::uint8_t note_code(LineNote note);
    void retire(cell_block::Block &block);
    void compact_lines_if_mostly_dead();

    std::vector<Row> rows_;                          // by slot
    std::vector<std::uint32_t> position_;            // by slot: the row's index in the list
    std::vector<std::uint32_t> order_;               // by index: the row's slot
    std::uint32_t free_slot_ = kNoSlot;              // first of the free slots linked through `number`
    std::size_t bulk_free_ = 0;                      // slots from here to the end are free (all of them after a clear)
    std::vector<std::shared_ptr<const Text>> texts_; // imported texts the rows point into
    std::vector<LineNote> line_notes_;               // the distinct note functions of the imports
    // Blocks let go while a snapshot may still point into them. `holders` counts the living
    // snapshots; the blocks are freed once it is back to 0.
    struct Retired {
        std::atomic<std::size_t> holders{0};
        std::vector<cell_block::Block> blocks; // touched only with the list locked
    };
    mutable std::shared_ptr<Retired> retired_; // made by the first snapshot
    class RetiredHold;
    std::size_t text_bytes_ = 0;      // bytes of all kept texts
    std::size_t live_line_bytes_ = 0; // bytes of them still used by rows
};

} // namespace lorvane
