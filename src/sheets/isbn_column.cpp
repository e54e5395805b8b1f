/*
 * Finds a worksheet's ISBN column and the header row above it, and reads rows for a preview. The
 * guess first looks for a title cell naming ISBN, compared after folding full-width forms and
 * case. Without one, the column with the most valid ISBNs in the scanned rows wins. choose_column
 * resolves what a user typed: a column number, a cell's text or folded title, or column letters.
 */
#include "sheets/isbn_column.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "sheets/cell_reference.h"
#include "sheets/sheet_texts.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "worklist/isbn_check.h"

namespace lorvane::sheets {
namespace {

// `utf8` with full-width ASCII (U+FF01–U+FF5E) and the ideographic space as their ASCII forms,
// ASCII letters in lower case, spaces at both ends removed.
std::string folded_title(std::string_view utf8)
{
    std::string folded;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
        // Full-width forms take three UTF-8 bytes starting EF BC or EF BD; the code point is
        // rebuilt from them and shifted down by 0xFEE0. Example: EF BC A1 gives 0xFF21, then 'A',
        // lowered to 'a'.
        if (i + 2 < utf8.size() && byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            const unsigned code = ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                folded += ascii_lower(static_cast<char>(code - 0xFEE0));
                i += 2;
                continue;
            }
        }
        if (i + 2 < utf8.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            folded += ' ';
            i += 2;
            continue;
        }
        folded += ascii_lower(utf8[i]);
    }
    // Only spaces and tabs are trimmed, and a title made of nothing else folds to empty.
    const std::size_t first = folded.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return folded.substr(first, folded.find_last_not_of(" \t") - first + 1);
}

bool is_valid_isbn(std::string_view utf8)
{
    // isbn_note is given the GBK form of the text, and an empty note counts as valid. Texts of 64
    // bytes or more are never tried.
    return !utf8.empty() && utf8.size() < 64 && isbn_note(utf8_to_gbk(utf8)).empty();
}

} // namespace

bool is_isbn_title(std::string_view utf8)
{
    // Compared in folded form, so "ISBN", " Isbn " and a full-width "ＩＳＢＮ" all match.
    static constexpr std::array<std::string_view, 4> kTitles = {"isbn", "书号", "国际标准书号", "isbn号"};
    const std::string folded = folded_title(utf8);
    return std::find(kTitles.begin(), kTitles.end(), folded) != kTitles.end();
}

std::optional<ColumnGuess> find_isbn_column(const Workbook &workbook, std::size_t sheet, ReadFailure &failure)
{
    ColumnGuess guess;
    struct Count {
        std::size_t valid = 0;
        std::uint32_t first_row = 0;
    };
    std::map<std::uint32_t, Count> counts;
    std::size_t seen = 0;
    // The first title cell stops the scan at once. Otherwise valid ISBNs are counted per column,
    // keeping each column's first row, for at most kScannedRows rows.
    const std::optional<ReadFailure> read = workbook.read_rows(sheet, [&](const SheetRow &row) {
        for (const Cell &cell : row.cells) {
            if (is_isbn_title(cell.text)) {
                guess.column = cell.column;
                guess.header_row = row.number;
                guess.by_title = true;
                return false;
            }
            if (is_valid_isbn(cell.text)) {
                Count &count = counts[cell.column];
                if (count.valid++ == 0)
                    count.first_row = row.number;
            }
        }
        return ++seen < kScannedRows;
    });
    if (read) {
        failure = *read;
        return std::nullopt;
    }
    if (guess.by_title)
        return guess;
    // max_element keeps the first of equal counts, and the map is ordered by column, so a tie goes
    // to the leftmost column.
    const auto best = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.second.valid < b.second.valid; // the leftmost of equals
    });
    if (best != counts.end()) {
        guess.column = best->first;
        // The header row is taken to be the row just above the first valid ISBN, so an ISBN in row
        // 1 gives 0. With neither a title nor a valid ISBN, the default guess comes back.
        guess.header_row = best->second.first_row - 1;
    }
    return guess;
}

std::optional<std::vector<PreviewRow>> preview_rows(const Workbook &workbook, std::size_t sheet, std::size_t count,
                                                    ReadFailure &failure)
{
    std::vector<PreviewRow> rows;
    // Needed because the visitor below adds a row before it checks the count.
    if (count == 0)
        return rows;
    const std::optional<ReadFailure> read = workbook.read_rows(sheet, [&](const SheetRow &row) {
        PreviewRow &preview = rows.emplace_back();
        preview.number = row.number;
        for (const Cell &cell : row.cells)
            preview.cells.emplace_back(cell.column, std::string(cell.text));
        // Returning false after `count` rows ends the read; rows keep their sheet numbers, so gaps
        // in the sheet stay visible.
        return rows.size() < count;
    });
    if (read) {
        failure = *read;
        return std::nullopt;
    }
    return rows;
}

bool choose_column(const Workbook &workbook, std::size_t sheet, std::string_view given, SheetChoice &choice,
                   ReadFailure &failure)
{
    choice.sheet = sheet;
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), number);
    // A whole decimal number from 1 up, with nothing after it, is a one-based column number and
    // wins over any header text; no header row is set. Example: "3" gives column 2.
    if (error == std::errc() && end == given.data() + given.size() && number >= 1) {
        choice.column = number - 1;
        return true;
    }
    bool found = false;
    std::size_t seen = 0;
    const std::optional<ReadFailure> read = workbook.read_rows(sheet, [&](const SheetRow &row) {
        for (const Cell &cell : row.cells) {
            // A cell matches by exact text or, when the given text is itself an ISBN title, by
            // folded title, so "isbn" finds a header "ISBN".
            if (cell.text == given || (is_isbn_title(given) && folded_title(cell.text) == folded_title(given))) {
                choice.column = cell.column;
                choice.header_row = row.number;
                found = true;
                return false;
            }
        }
        return ++seen < kScannedRows;
    });
    if (read) {
        failure = *read;
        return false;
    }
    if (found)
        return true;
    // Letters alone, such as "C", are tried last, so a header with the same text still wins; a
    // reference with a row ("C3") is refused.
    if (const auto reference = parse_cell_reference(given); reference && reference->row == 0) {
        choice.column = reference->column;
        return true;
    }
    return false;
}

} // namespace lorvane::sheets
