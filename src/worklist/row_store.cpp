/*
 * Keeps the rows in a slot array reached through two maps: order_ lists the slots in display order
 * and position_ gives each slot's display index, so id_at and index_of are O(1) and a sort only
 * rewrites these maps. A RowId packs the slot's generation, odd while taken and even while free,
 * above the slot number, so removed and cleared slots refuse their old ids. Imported lines are not
 * copied per row: rows point into a shared text kept in texts_ and hold their line number as a
 * number, while written cells go to a per-row block that is replaced on each write. Replaced
 * blocks are parked in retired_ while a CellsSnapshot may still point into them, and line texts
 * are compacted once most of their bytes are dead.
 */
#include "worklist/row_store.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "worklist/line_split.h"

namespace lorvane {
namespace {

// A slot whose generation reaches this even value is never taken again: take_slot skips it and
// free_slot keeps it off the free list, so no id is ever repeated.
constexpr std::uint32_t kLastGeneration = 0xFFFFFFFEu;
// Compaction is considered only once the shared line texts hold at least 65536 bytes.
constexpr std::size_t kCompactAtLeast = std::size_t{1} << 16;

// to_chars writes no terminator; the room given here is 16 bytes or 10, and the largest 32-bit
// number has 10 digits.
std::string_view write_number(std::uint32_t number, char *digits, std::size_t room)
{
    const auto end = std::to_chars(digits, digits + room, number).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

// Asks the processor to start loading the memory at `address` (no effect where unsupported).
void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace

// What a snapshot holds on to: its count among the holders of the retired blocks.
class RowStore::RetiredHold {
public:
    explicit RetiredHold(std::shared_ptr<Retired> retired) : retired_(std::move(retired)) {}
    // Gives back the count that checked_cells took; the release pairs with the acquire loads in
    // retire and checked_cells so the snapshot's reads come before any free.
    ~RetiredHold() { retired_->holders.fetch_sub(1, std::memory_order_release); }
    RetiredHold(const RetiredHold &) = delete;
    RetiredHold &operator=(const RetiredHold &) = delete;

private:
    std::shared_ptr<Retired> retired_;
};

Text CellsSnapshot::joined(std::string_view separator) const
{
    // Sizes the result first so it grows once; the separator follows every cell, the last one
    // included, so cells "a" and "bc" with CR LF give 7 bytes.
    std::size_t bytes = 0;
    for (const std::string_view cell : cells_)
        bytes += cell.size() + separator.size();
    Text text;
    text.reserve(bytes);
    for (const std::string_view cell : cells_) {
        text += cell;
        text += separator;
    }
    return text;
}

std::string_view RowStore::cell(std::size_t index, int column, NumberText &scratch) const
{
    const Row &row = row_at(index);
    // Column 0 is made up from the import number and column 1 read from the shared line; after a
    // write to either, or for any other column, the text comes from the block.
    if (column == column::kNumber && row.number != 0)
        return write_number(row.number, scratch.digits, sizeof scratch.digits);
    if (column == column::kIsbn && row.line)
        return std::string_view(row.line, row.line_size);
    return extra_cell(row, column);
}

std::string_view RowStore::extra_cell(const Row &row, int column) const
{
    // The note is computed on every read by the note function from the row's ISBN text; line_note
    // is a 1-based code into line_notes_, 0 meaning none.
    if (column == column::kIsbnNote && row.line_note != 0)
        return line_notes_[row.line_note - 1u](line_of(row));
    return cell_block::get(row.extra.get(), column);
}

std::string_view RowStore::line_of(const Row &row) const
{
    // A written ISBN lives in the block, so the note follows the new text.
    return row.line ? std::string_view(row.line, row.line_size) : cell_block::get(row.extra.get(), column::kIsbn);
}

RowStore::~RowStore()
{
    // Each block goes through retire, so blocks a live snapshot may still read stay parked in
    // retired_, which the snapshot's hold keeps alive.
    for (Row &row : rows_)
        retire(row.extra);
}

void RowStore::for_each_cell(int column, const std::function<void(std::size_t, std::string_view)> &visit) const
{
    NumberText scratch{};
    // Walks slots rather than display order so memory is read in sequence; position_ turns each
    // slot into the index passed to visit.
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        const Row &row = rows_[slot];
        if ((row.generation & 1u) == 0)
            continue; // free
        std::string_view text;
        if (column == column::kNumber && row.number != 0)
            text = write_number(row.number, scratch.digits, sizeof scratch.digits);
        else if (column == column::kIsbn && row.line)
            text = std::string_view(row.line, row.line_size);
        else
            text = extra_cell(row, column);
        visit(position_[slot], text);
    }
}

RowId RowStore::id_at(std::size_t index) const
{
    const std::uint32_t slot = order_[index];
    // Generation in the high 32 bits, slot in the low 32: slot 5 at generation 3 gives (3 << 32) |
    // 5.
    return static_cast<RowId>((static_cast<std::uint64_t>(rows_[slot].generation) << 32) | slot);
}

std::optional<std::size_t> RowStore::index_of(RowId id) const
{
    const auto value = static_cast<std::uint64_t>(id);
    const auto slot = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
    const auto generation = static_cast<std::uint32_t>(value >> 32);
    // Refuses a slot beyond the array, an even generation (a free slot) or one that no longer
    // matches, so an id from before a removal, clear or reuse finds nothing.
    if (slot >= rows_.size() || (generation & 1u) == 0 || rows_[slot].generation != generation)
        return std::nullopt;
    return position_[slot];
}

ResultRow RowStore::snapshot(std::size_t index) const
{
    ResultRow result;
    result.id = id_at(index);
    result.checked = row_at(index).checked;
    NumberText scratch{};
    for (int c = 0; c < kColumnCount; ++c)
        result.cells[static_cast<std::size_t>(c)] = Text(cell(index, c, scratch));
    return result;
}

CellsSnapshot RowStore::checked_cells(int column) const
{
    CellsSnapshot snapshot;
    if (!is_valid_column(column))
        return snapshot;
    // Blocks are never changed, only replaced or deleted: keeping those from now on is enough.
    if (!retired_)
        retired_ = std::make_shared<Retired>();
    else if (retired_->holders.load(std::memory_order_acquire) == 0)
        retired_->blocks.clear(); // no snapshot is left that could point into them
    // Taken with the list locked; the hold is shared by all copies of the snapshot and gives the
    // count back when the last of them is destroyed.
    retired_->holders.fetch_add(1, std::memory_order_relaxed);
    snapshot.retired_ = std::make_shared<RetiredHold>(retired_);
    std::size_t checked_rows = 0;
    for (const std::uint32_t slot : order_)
        checked_rows += rows_[slot].checked ? 1 : 0;
    snapshot.cells_.reserve(checked_rows);
    constexpr std::size_t kDigits = 10; // an unsigned 32-bit number
    if (column == column::kNumber)
        snapshot.numbers_ = std::make_unique<char[]>(checked_rows * kDigits);
    char *digits = snapshot.numbers_.get();
    bool uses_lines = false;
    constexpr std::size_t kAhead = 8; // blocks lie all over the heap: ask for them a few rows early
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (i + kAhead < order_.size())
            prefetch(rows_[order_[i + kAhead]].extra.get());
        const Row &row = rows_[order_[i]];
        if (!row.checked)
            continue;
        if (column == column::kNumber && row.number != 0) {
            snapshot.cells_.push_back(write_number(row.number, digits, kDigits));
            digits += kDigits;
        } else if (column == column::kIsbn && row.line) {
            snapshot.cells_.emplace_back(row.line, row.line_size);
            uses_lines = true;
        } else {
            snapshot.cells_.push_back(extra_cell(row, column));
        }
    }
    // Views into imported lines need the shared texts kept alive; the copy keeps them even if the
    // list later compacts and drops them.
    if (uses_lines)
        snapshot.texts_ = texts_;
    return snapshot;
}

// Returns the columns to report; writes to invalid columns are ignored, and when all are invalid
// nothing changes and 0 is returned.
ColumnMask RowStore::write(std::size_t index, std::span<const CellWrite> writes)
{
    Row &row = row_at(index);
    ColumnMask written = 0;
    for (const CellWrite &w : writes) {
        if (is_valid_column(w.column))
            written |= column_bit(w.column);
    }
    if (written == 0)
        return 0;
    // Writing column 0 or 16 ends its made-up value, so later reads return the written block text,
    // even when it is empty.
    if ((written & column_bit(column::kNumber)) != 0)
        row.number = 0;
    if ((written & column_bit(column::kIsbnNote)) != 0)
        row.line_note = 0;
    // The import note is read from the ISBN cell: a new ISBN changes it too.
    const ColumnMask changed =
        written |
        ((written & column_bit(column::kIsbn)) != 0 && row.line_note != 0 ? column_bit(column::kIsbnNote) : 0);
    // A replaced ISBN stops pointing into the shared text and its bytes count as dead, which may
    // trigger compaction once the new block is in place.
    const bool line_replaced = (written & column_bit(column::kIsbn)) != 0 && row.line;
    if (line_replaced)
        drop_line(row);
    // The block is rebuilt with the writes applied and the old one retired, never changed in
    // place, so a snapshot's views into it stay valid.
    cell_block::Block next = cell_block::with_writes(row.extra.get(), writes);
    retire(row.extra);
    row.extra = std::move(next);
    if (line_replaced)
        compact_lines_if_mostly_dead();
    return changed;
}

RowId RowStore::append(std::span<const CellWrite> cells, bool checked)
{
    const std::uint32_t slot = take_slot();
    Row &row = rows_[slot];
    row.extra = cell_block::with_writes(nullptr, cells);
    row.checked = checked;
    // take_slot has already put the slot at the end of order_, so the new row's id is that of the
    // last index.
    return id_at(order_.size() - 1);
}

std::size_t RowStore::append_lines(Text text, LineNote note)
{
    // Room for at least every line, without a counting pass; trimmed below if far too much.
    const std::size_t bound = crlf_line_bound(text);
    order_.reserve(order_.size() + bound);
    // Slots and position_ are reserved only when every new row will come from the end of the
    // array, with no free-list slot or bulk slot to reuse.
    if (free_slot_ == kNoSlot && bulk_free_ == rows_.size()) {
        rows_.reserve(rows_.size() + bound);
        position_.reserve(position_.size() + bound);
    }
    auto owned = std::make_shared<const Text>(std::move(text));
    const std::uint8_t code = note ? note_code(note) : 0;
    std::size_t number = 0;
    for_each_crlf_line(*owned, [&](std::string_view line) {
        ++number;
        Row &row = rows_[take_slot()];
        // A line too long for a 32-bit size goes into the block as written text, and so does a
        // line number past 32 bits.
        if (line.size() <= std::numeric_limits<std::uint32_t>::max()) {
            row.line = line.data();
            row.line_size = static_cast<std::uint32_t>(line.size());
            live_line_bytes_ += line.size();
        } else {
            const CellWrite write{column::kIsbn, line};
            row.extra = cell_block::with_writes(nullptr, std::span<const CellWrite>(&write, 1));
        }
        if (number <= std::numeric_limits<std::uint32_t>::max()) {
            row.number = static_cast<std::uint32_t>(number);
        } else {
            const Text digits = std::to_string(number);
            const CellWrite write{column::kNumber, digits};
            row.extra = cell_block::with_writes(row.extra.get(), std::span<const CellWrite>(&write, 1));
        }
        // The same note code applies to every line of this import.
        row.line_note = code;
    });
    // With no line at all the text is dropped instead of being kept in texts_.
    if (number == 0)
        return 0;
    text_bytes_ += owned->size();
    texts_.push_back(std::move(owned));
    // The line bound may far exceed the lines found; spare capacity is given back when it is more
    // than twice the rows plus 4096, so 10000 rows with room for 30000 are trimmed, as 30000 >
    // 24096.
    if (order_.capacity() > 2 * order_.size() + 4096) { // lines ended by LF alone
        order_.shrink_to_fit();
        if (rows_.size() == order_.size()) {
            rows_.shrink_to_fit();
            position_.shrink_to_fit();
        }
    }
    return number;
}

void RowStore::clear()
{
    // The slot array stays: it holds the generations that keep old ids dead, and the next
    // import reuses it, taking the slots in ascending order.
    for (const std::uint32_t slot : order_) {
        Row &row = rows_[slot];
        row.line = nullptr;
        row.line_size = 0;
        row.number = 0;
        retire(row.extra);
        row.checked = false;
        row.line_note = 0;
        ++row.generation; // even: free
    }
    // With bulk_free_ at 0 take_slot reuses slots from the first; free-list links left in slots
    // outside order_ are cleared as each is taken.
    free_slot_ = kNoSlot;
    bulk_free_ = 0;
    order_.clear();
    texts_.clear();
    text_bytes_ = 0;
    live_line_bytes_ = 0;
}

// doomed holds one flag per display index; survivors slide down in one pass, keeping their order,
// while removed runs merge into ascending ranges in old indices: flags 0 1 1 0 1 give {1, 2} and
// {4, 1}.
std::vector<IndexRange> RowStore::remove(const std::vector<std::uint8_t> &doomed)
{
    std::vector<IndexRange> removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t slot = order_[i];
        if (doomed[i]) {
            if (!removed.empty() && removed.back().first + removed.back().count == i)
                ++removed.back().count;
            else
                removed.push_back({i, 1});
            free_slot(slot);
            continue;
        }
        if (kept != i) {
            order_[kept] = slot;
            position_[slot] = static_cast<std::uint32_t>(kept);
        }
        ++kept;
    }
    order_.resize(kept);
    // With no rows left the shared texts are dropped at once.
    if (order_.empty()) {
        texts_.clear();
        text_bytes_ = 0;
        live_line_bytes_ = 0;
    } else {
        compact_lines_if_mostly_dead();
    }
    return removed;
}

// Rewrites `order` in place from current indices to slots and swaps it in, so the caller's vector
// comes back holding the old order: order_ {7, 2, 5} with order {2, 0, 1} gives order_ {5, 7, 2}.
void RowStore::permute(std::vector<std::uint32_t> &order)
{
    for (std::uint32_t &entry : order)
        entry = order_[entry];
    order_.swap(order);
    for (std::size_t i = 0; i < order_.size(); ++i)
        position_[order_[i]] = static_cast<std::uint32_t>(i);
}

// Tries the head of the free list, linked through `number`, then the next slot from bulk_free_
// (skipping slots with used-up generations), then a new slot at the end; the slot always becomes
// the last row of order_.
std::uint32_t RowStore::take_slot()
{
    std::uint32_t slot = free_slot_;
    if (slot != kNoSlot) {
        free_slot_ = rows_[slot].number;
        rows_[slot].number = 0;
    } else {
        while (bulk_free_ < rows_.size() && rows_[bulk_free_].generation >= kLastGeneration)
            ++bulk_free_; // retired
        if (bulk_free_ < rows_.size()) {
            slot = static_cast<std::uint32_t>(bulk_free_++);
            // A slot freed before a clear still holds its free-list link here.
            rows_[slot].number = 0;
        } else {
            slot = static_cast<std::uint32_t>(rows_.size());
            rows_.emplace_back();
            position_.push_back(0);
            bulk_free_ = rows_.size();
        }
    }
    ++rows_[slot].generation; // odd: taken
    position_[slot] = static_cast<std::uint32_t>(order_.size());
    order_.push_back(slot);
    return slot;
}

// Leaves order_ alone; remove rebuilds order_ around the freed slots.
void RowStore::free_slot(std::uint32_t slot)
{
    Row &row = rows_[slot];
    drop_line(row);
    retire(row.extra);
    row.checked = false;
    row.line_note = 0;
    ++row.generation; // even: free; its old ids no longer match
    // A slot whose generations are used up is retired rather than ever repeating an id.
    if (row.generation >= kLastGeneration) {
        row.number = 0;
        return;
    }
    row.number = free_slot_;
    free_slot_ = slot;
}

void RowStore::retire(cell_block::Block &block)
{
    if (!block)
        return;
    // `holders` only rises with the list locked, so 0 stays 0 while this runs; the acquire
    // orders the ended snapshots' reads before the frees.
    if (retired_ && retired_->holders.load(std::memory_order_acquire) > 0) {
        retired_->blocks.push_back(std::move(block));
        return;
    }
    // With no holders left, blocks parked earlier are freed at this retirement.
    if (retired_ && !retired_->blocks.empty())
        retired_->blocks.clear();
    block.reset();
}

std::uint8_t RowStore::note_code(LineNote note)
{
    // Notes are matched by the function pointer; once 255 are known a new one gets code 0 and its
    // lines show no note.
    for (std::size_t i = 0; i < line_notes_.size(); ++i)
        if (line_notes_[i] == note)
            return static_cast<std::uint8_t>(i + 1);
    if (line_notes_.size() == std::numeric_limits<std::uint8_t>::max())
        return 0;
    line_notes_.push_back(note);
    return static_cast<std::uint8_t>(line_notes_.size());
}

void RowStore::drop_line(Row &row)
{
    if (!row.line)
        return;
    live_line_bytes_ -= row.line_size;
    row.line = nullptr;
    row.line_size = 0;
}

void RowStore::compact_lines_if_mostly_dead()
{
    // Copies only the lines still in use into one new text in display order and repoints the rows:
    // with 100000 bytes held and 40000 live, the new text is 40000 bytes, while 60000 live bytes
    // would leave it as it is.
    if (text_bytes_ < kCompactAtLeast || live_line_bytes_ * 2 >= text_bytes_)
        return;
    auto compacted = std::make_shared<Text>();
    compacted->resize(live_line_bytes_);
    char *p = compacted->data();
    for (const std::uint32_t slot : order_) {
        Row &row = rows_[slot];
        if (!row.line)
            continue;
        std::memcpy(p, row.line, row.line_size);
        row.line = p;
        p += row.line_size;
    }
    // Snapshots that copied texts_ keep the old texts alive, so their views stay valid after this.
    texts_.clear();
    text_bytes_ = compacted->size();
    texts_.push_back(std::move(compacted));
}

} // namespace lorvane
