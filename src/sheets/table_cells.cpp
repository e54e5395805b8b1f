/*
 * Prepares sheet texts for the writers. price_amount reads a yuan amount from a price text,
 * cell_for_spreadsheet makes a text fit an Excel cell, and append_csv_field quotes one CSV field.
 * Each function works on one UTF-8 text and keeps no state between calls.
 */
#include "sheets/table_output.h"

#include <array>
#include <charconv>
#include <cmath>

#include "sheets/sheet_limits.h"

namespace lorvane::sheets {

std::optional<double> price_amount(std::string_view utf8)
{
    static constexpr std::array<std::string_view, 5> kPrefixes = {"CNY", "RMB", "¥", "￥", "人民币"};
    auto trim = [](std::string_view &text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    };
    trim(utf8);
    // Only the first matching prefix is removed, then one trailing 元. So " ￥ 20.50元 " is trimmed
    // to "20.50" and reads as 20.5, while "-5" fails the digit check below.
    for (const std::string_view prefix : kPrefixes) {
        if (utf8.starts_with(prefix)) {
            utf8.remove_prefix(prefix.size());
            break;
        }
    }
    if (utf8.ends_with("元"))
        utf8.remove_suffix(std::string_view("元").size());
    trim(utf8);
    // Digits with at most one point and a digit somewhere: no sign, exponent, NaN or infinity.
    if (utf8.empty() || utf8.find_first_not_of("0123456789.") != std::string_view::npos ||
        utf8.find('.') != utf8.rfind('.') || utf8 == ".")
        return std::nullopt;
    double value = 0;
    // The filter still lets "20." or ".5" through, so from_chars must consume the whole text; a
    // digit run too large for a double ends as an error here.
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    if (error != std::errc() || end != utf8.data() + utf8.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string cell_for_spreadsheet(std::string_view utf8)
{
    std::string cell;
    cell.reserve(utf8.size());
    std::size_t units = 0;                                   // UTF-16 units, as Excel counts its limit
    const std::size_t room = limits::kMaxCellCharacters - 6; // the mark is 6 units
    std::size_t cut_at = std::string::npos;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            continue;
        // Only lead bytes are counted. A four-byte sequence (lead byte 0xF0 or above) is a
        // surrogate pair and counts two units. cut_at is taken before the byte that first passes
        // room is appended, so the cut falls on a character boundary.
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
            if (units > room && cut_at == std::string::npos)
                cut_at = cell.size();
        }
        cell += static_cast<char>(byte);
    }
    // The text is cut only past the full limit. With 32,767 units it stays whole; with 32,768 it
    // keeps its first 32,761 units, and the 6-unit mark brings it back to 32,767.
    if (units > limits::kMaxCellCharacters) {
        cell.resize(cut_at);
        cell += kCutMark;
    }
    return cell;
}

void append_csv_field(std::string &out, std::string_view utf8)
{
    // A semicolon or a tab also forces quotes, and an empty field is written as nothing; a"b
    // becomes "a""b".
    const bool quote = utf8.find_first_of(",;\"\r\n\t") != std::string_view::npos ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace lorvane::sheets
