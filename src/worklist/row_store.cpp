#include "worklist/row_store.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "worklist/line_split.h"

namespace lorvane {
namespace {

constexpr std::uint32_t kLastGeneration = 0xFFFFFFFEu;
constexpr std::size_t kCompactAtLeast = std::size_t{1} << 16;

} // namespace

std::string_view RowStore::cell(std::size_t index, int column, NumberText &scratch) const
{
    const Row &row = rows_[index];
    if (column == column::kNumber && row.number != 0) {
        const auto result = std::to_chars(scratch.digits, scratch.digits + sizeof scratch.digits, row.number);
        return std::string_view(scratch.digits, static_cast<std::size_t>(result.ptr - scratch.digits));
    }
    if (column == column::kIsbn && row.line)
        return std::string_view(row.line, row.line_size);
    return cell_block::get(row.extra.get(), column);
}

RowId RowStore::id_at(std::size_t index) const
{
    return id_of(rows_[index].slot);
}

std::optional<std::size_t> RowStore::index_of(RowId id) const
{
    const auto value = static_cast<std::uint64_t>(id);
    const auto slot = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
    const auto generation = static_cast<std::uint32_t>(value >> 32);
    if (slot >= slots_.size() || (generation & 1u) == 0 || slots_[slot].generation != generation)
        return std::nullopt;
    return slots_[slot].index;
}

ResultRow RowStore::snapshot(std::size_t index) const
{
    ResultRow result;
    result.id = id_at(index);
    result.checked = rows_[index].checked;
    NumberText scratch{};
    for (int c = 0; c < kColumnCount; ++c)
        result.cells[static_cast<std::size_t>(c)] = Text(cell(index, c, scratch));
    return result;
}

ColumnMask RowStore::write(std::size_t index, std::span<const CellWrite> writes)
{
    Row &row = rows_[index];
    ColumnMask written = 0;
    for (const CellWrite &w : writes) {
        if (is_valid_column(w.column))
            written |= column_bit(w.column);
    }
    if (written == 0)
        return 0;
    if ((written & column_bit(column::kNumber)) != 0)
        row.number = 0;
    const bool line_replaced = (written & column_bit(column::kIsbn)) != 0 && row.line;
    if (line_replaced)
        drop_line(row);
    row.extra = cell_block::with_writes(row.extra.get(), writes);
    if (line_replaced)
        compact_lines_if_mostly_dead();
    return written;
}

RowId RowStore::append(std::span<const CellWrite> cells, bool checked)
{
    Row row;
    row.extra = cell_block::with_writes(nullptr, cells);
    row.checked = checked;
    row.slot = take_slot(rows_.size());
    rows_.push_back(std::move(row));
    return id_of(rows_.back().slot);
}

std::size_t RowStore::append_lines(Text text)
{
    const std::size_t count = count_crlf_lines(text);
    if (count == 0)
        return 0;
    rows_.reserve(rows_.size() + count);
    if (free_slot_ == kNoSlot)
        slots_.reserve(slots_.size() + count);
    auto owned = std::make_unique<Text>(std::move(text));
    std::size_t number = 0;
    for_each_crlf_line(*owned, [&](std::string_view line) {
        ++number;
        Row row;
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
            NumberText digits{};
            const auto end = std::to_chars(digits.digits, digits.digits + sizeof digits.digits, number).ptr;
            const CellWrite write{column::kNumber,
                                  std::string_view(digits.digits, static_cast<std::size_t>(end - digits.digits))};
            row.extra = cell_block::with_writes(row.extra.get(), std::span<const CellWrite>(&write, 1));
        }
        row.slot = take_slot(rows_.size());
        rows_.push_back(std::move(row));
    });
    text_bytes_ += owned->size();
    texts_.push_back(std::move(owned));
    return count;
}

void RowStore::clear()
{
    // Freed last to first, so that the next import takes the slots in ascending order.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
        free_slot(row->slot);
    rows_ = std::vector<Row>();
    texts_.clear();
    text_bytes_ = 0;
    live_line_bytes_ = 0;
}

std::vector<IndexRange> RowStore::remove(const std::vector<bool> &doomed)
{
    std::vector<IndexRange> removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row &row = rows_[i];
        if (doomed[i]) {
            if (!removed.empty() && removed.back().first + removed.back().count == i)
                ++removed.back().count;
            else
                removed.push_back({i, 1});
            free_slot(row.slot);
            drop_line(row);
            row.extra.reset();
            continue;
        }
        if (kept != i) {
            rows_[kept] = std::move(row);
            slots_[rows_[kept].slot].index = static_cast<std::uint32_t>(kept);
        }
        ++kept;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
    if (rows_.empty()) {
        rows_ = std::vector<Row>();
        texts_.clear();
        text_bytes_ = 0;
        live_line_bytes_ = 0;
    } else {
        compact_lines_if_mostly_dead();
    }
    return removed;
}

void RowStore::permute(const std::vector<std::uint32_t> &order)
{
    std::vector<Row> reordered;
    reordered.reserve(rows_.size());
    for (const std::uint32_t from : order) {
        reordered.push_back(std::move(rows_[from]));
        slots_[reordered.back().slot].index = static_cast<std::uint32_t>(reordered.size() - 1);
    }
    rows_ = std::move(reordered);
}

std::uint32_t RowStore::take_slot(std::size_t index)
{
    std::uint32_t slot = free_slot_;
    if (slot != kNoSlot) {
        free_slot_ = slots_[slot].index;
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot &entry = slots_[slot];
    ++entry.generation; // odd: taken
    entry.index = static_cast<std::uint32_t>(index);
    return slot;
}

void RowStore::free_slot(std::uint32_t slot)
{
    Slot &entry = slots_[slot];
    ++entry.generation; // even: free; its old ids no longer match
    // A slot whose generations are used up is retired rather than ever repeating an id.
    if (entry.generation >= kLastGeneration)
        return;
    entry.index = free_slot_;
    free_slot_ = slot;
}

RowId RowStore::id_of(std::uint32_t slot) const
{
    return static_cast<RowId>((static_cast<std::uint64_t>(slots_[slot].generation) << 32) | slot);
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
    if (text_bytes_ < kCompactAtLeast || live_line_bytes_ * 2 >= text_bytes_)
        return;
    auto compacted = std::make_unique<Text>();
    compacted->resize(live_line_bytes_);
    char *p = compacted->data();
    for (Row &row : rows_) {
        if (!row.line)
            continue;
        std::memcpy(p, row.line, row.line_size);
        row.line = p;
        p += row.line_size;
    }
    texts_.clear();
    text_bytes_ = compacted->size();
    texts_.push_back(std::move(compacted));
}

} // namespace lorvane
