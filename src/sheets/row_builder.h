#pragma once
// Gathers one row's cells as a reader meets them and hands the row out whole, holding every
// cell to the sheet limits. Shared by the workbook and the CSV readers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"

namespace lorvane::sheets {

class RowBuilder final {
public:
    // Starts row `number`; it must come after the previous row. Sets `failure` and returns false
    // otherwise, or beyond the sheet's rows.
    bool start_row(std::uint32_t number);
    // Adds a cell that lives until the row is handed out (a shared string); `reference` names
    // the cell in a reason. Empty texts make no cell. False with `failure` set when the cell is
    // beyond the limits.
    bool add_cell(std::uint32_t column, std::string_view text);
    // Adds a cell whose text is copied (the reader's buffer changes); a number cell may be a
    // date (sheet_types.h).
    bool add_copied_cell(std::uint32_t column, std::string_view text, bool number = false,
                         DateSystem date = DateSystem::None);
    // Hands the row to `visit`; false when the visitor stops.
    bool finish_row(const RowVisitor &visit);

    std::uint32_t row() const { return row_; }
    std::optional<ReadFailure> failure;

private:
    bool check(std::uint32_t column, std::string_view text);
    struct Pending {
        std::uint32_t column;
        bool copied;
        bool number;
        DateSystem date;
        std::size_t start;     // in copies_ when copied
        std::size_t length;    // when copied
        std::string_view text; // when not copied
    };
    std::uint32_t row_ = 0;
    std::vector<Pending> pending_;
    std::string copies_;
    std::vector<Cell> cells_;
};

// The number of characters of UTF-8 `text` (bytes that start one).
std::size_t utf8_length(std::string_view text);

} // namespace lorvane::sheets
