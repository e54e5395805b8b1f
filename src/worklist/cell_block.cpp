/*
 * Reads and builds a row's cell block. Lookups decode the mask header and count its set bits to
 * learn how many varint lengths follow, then skip past those lengths to reach the text bytes.
 * get_all and get return views into the block, so the views live only as long as the block does.
 * with_writes decodes the old block into such views, applies the writes and copies every remaining
 * text into a fresh allocation, so the old block must stay alive until it returns.
 */
#include "worklist/cell_block.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace lorvane::cell_block {
namespace {

constexpr std::size_t kHeaderSize = sizeof(std::uint32_t); // the column mask

// Set bits of a column mask, without a library call on machines where the compiler may not
// assume a population-count instruction.
int bit_count(std::uint32_t x)
{
    // Pairwise sums first, then nibble sums, then byte sums; the multiply adds the four byte
    // counts into the top byte. Example: 0b1011 gives 3.
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
}

std::uint32_t read_mask(const char *block)
{
    std::uint32_t mask = 0;
    // memcpy reads the header from char storage without assuming any alignment.
    std::memcpy(&mask, block, sizeof mask);
    return mask;
}

// The low seven bits come first, and a set high bit means another byte follows; p is left just
// past the last byte. Example: bytes 0xAC 0x02 give 44 + 2·128 = 300.
std::size_t read_varint(const char *&p)
{
    std::size_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
        shift += 7;
    }
}

std::size_t varint_size(std::size_t value)
{
    std::size_t size = 1;
    // One byte for each started group of seven bits: 127 takes 1 byte, 300 takes 2.
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

char *write_varint(char *p, std::size_t value)
{
    while (value >= 0x80) {
        *p++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<char>(value);
    return p;
}

} // namespace

ColumnMask columns(const char *block)
{
    return block ? read_mask(block) : 0;
}

void get_all(const char *block, std::span<std::string_view, kColumnCount> cells)
{
    for (auto &cell : cells)
        cell = {};
    if (!block)
        return;
    // All lengths come before all texts, so they are read first; the n-th length belongs to the
    // n-th set column in ascending order.
    const std::uint32_t mask = read_mask(block);
    const int present = bit_count(mask);
    std::array<std::size_t, kColumnCount> lengths{};
    const char *p = block + kHeaderSize;
    for (int i = 0; i < present; ++i)
        lengths[static_cast<std::size_t>(i)] = read_varint(p);
    std::size_t n = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if ((mask & column_bit(c)) == 0)
            continue;
        cells[static_cast<std::size_t>(c)] = std::string_view(p, lengths[n]);
        p += lengths[n];
        ++n;
    }
}

std::string_view get(const char *block, int column)
{
    if (!block || !is_valid_column(column))
        return {};
    const std::uint32_t mask = read_mask(block);
    if ((mask & column_bit(column)) == 0)
        return {};
    // Subtracting 1 from the column's bit keeps only the lower columns, so before is this cell's
    // rank. Example: with columns 0, 2 and 5 present, column 5 has rank 2 and starts after the
    // texts of columns 0 and 2.
    const int before = bit_count(mask & (column_bit(column) - 1));
    const int present = bit_count(mask);
    const char *p = block + kHeaderSize;
    std::size_t offset = 0;
    std::size_t length = 0;
    // Every length is read, not just the first before+1, because the texts begin only after the
    // last length.
    for (int i = 0; i < present; ++i) {
        const std::size_t len = read_varint(p);
        if (i < before)
            offset += len;
        else if (i == before)
            length = len;
    }
    return std::string_view(p + offset, length);
}

Block with_writes(const char *block, std::span<const CellWrite> writes)
{
    std::array<std::string_view, kColumnCount> cells;
    // These are views into the old block, which is why the writes' texts may point there too:
    // nothing is freed before the copy below.
    get_all(block, cells);
    for (const CellWrite &w : writes) {
        if (is_valid_column(w.column))
            cells[static_cast<std::size_t>(w.column)] = w.text;
    }
    std::uint32_t mask = 0;
    std::size_t size = kHeaderSize;
    for (int c = 0; c < kColumnCount; ++c) {
        const std::string_view cell = cells[static_cast<std::size_t>(c)];
        // An empty cell gets no bit and no bytes, so writing empty text removes that column.
        if (cell.empty())
            continue;
        mask |= column_bit(c);
        size += varint_size(cell.size()) + cell.size();
    }
    if (mask == 0)
        return Block();
    // The buffer is not zeroed; the header, lengths and texts together fill exactly size bytes.
    Block data = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(data.get(), &mask, sizeof mask);
    char *p = data.get() + kHeaderSize;
    // Lengths first, then texts, both in column order, matching what get and get_all read.
    for (const std::string_view cell : cells) {
        if (!cell.empty())
            p = write_varint(p, cell.size());
    }
    for (const std::string_view cell : cells) {
        if (!cell.empty()) {
            std::memcpy(p, cell.data(), cell.size());
            p += cell.size();
        }
    }
    return data;
}

} // namespace lorvane::cell_block
