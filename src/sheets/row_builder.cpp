/*
 * Gathers one row's cells between start_row and finish_row, checks each against the sheet limits,
 * and then hands the row out sorted by column. Calls must run in that order. Any refusal leaves
 * its reason in `failure`, and the caller is expected to stop. A cell's text either stays a view
 * of the caller's text or is copied into one per-row buffer.
 */
#include "sheets/row_builder.h"

#include <algorithm>

#include "sheets/cell_reference.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"

namespace lorvane::sheets {

std::size_t utf8_length(std::string_view text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a three-byte Chinese
    // character counts as 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool RowBuilder::start_row(std::uint32_t number)
{
    // Row 0 and rows past Excel's limit are both reported as too many rows.
    if (number == 0 || number > limits::kMaxRows) {
        failure = ReadFailure{Text(texts::kTooManyRows)};
        return false;
    }
    // Row numbers must strictly rise; a repeated number is refused too. Because row_ starts at 0,
    // the first row may have any number from 1.
    if (number <= row_) {
        failure = ReadFailure{texts::with_row(texts::kRowOutOfOrder, number)};
        return false;
    }
    row_ = number;
    pending_.clear();
    copies_.clear();
    return true;
}

bool RowBuilder::check(std::uint32_t column, std::string_view text)
{
    if (column >= limits::kMaxColumns) {
        failure = ReadFailure{texts::with_row(texts::kTooManyColumns, row_)};
        return false;
    }
    // A UTF-8 text has at least as many bytes as characters, so a text within the limit in bytes
    // skips the character count.
    if (text.size() > limits::kMaxCellCharacters && utf8_length(text) > limits::kMaxCellCharacters) {
        failure = ReadFailure{Text(texts::kCellTooLong) + column_letters(column) + std::to_string(row_)};
        return false;
    }
    return true;
}

bool RowBuilder::add_cell(std::uint32_t column, std::string_view text)
{
    if (!check(column, text))
        return false;
    // An empty text passes the checks but makes no cell.
    if (!text.empty())
        pending_.push_back({column, false, false, DateSystem::None, 0, 0, text});
    return true;
}

bool RowBuilder::add_copied_cell(std::uint32_t column, std::string_view text, bool number, DateSystem date)
{
    if (!check(column, text))
        return false;
    if (!text.empty()) {
        // Records an offset and a length rather than a view, because appending to copies_ may
        // reallocate it. Views are made only in finish_row, after every append.
        pending_.push_back({column, true, number, date, copies_.size(), text.size(), {}});
        copies_.append(text);
    }
    return true;
}

bool RowBuilder::finish_row(const RowVisitor &visit)
{
    cells_.clear();
    for (const Pending &cell : pending_) {
        const std::string_view text =
            cell.copied ? std::string_view(copies_).substr(cell.start, cell.length) : cell.text;
        cells_.push_back({cell.column, text, cell.number, cell.date});
    }
    // A later cell of the same column wins; the cells go out by column.
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell &a, const Cell &b) { return a.column < b.column; });
    const auto last_of_each = [](const Cell &a, const Cell &b) { return a.column == b.column; };
    // Example: columns 2 "a", 0 "b", 2 "c" sort to 0b,2a,2c. Reversing gives 2c,2a,0b, so unique
    // keeps the later 2c. Reversing again gives 0b,2c.
    std::reverse(cells_.begin(), cells_.end());
    cells_.erase(std::unique(cells_.begin(), cells_.end(), last_of_each), cells_.end());
    std::reverse(cells_.begin(), cells_.end());
    // A row with no cells is not handed out and counts as going on.
    const bool go_on = cells_.empty() || visit(SheetRow{row_, cells_});
    pending_.clear();
    // The handed-out cells point into copies_, so they are valid only during `visit`.
    copies_.clear();
    return go_on;
}

} // namespace lorvane::sheets
