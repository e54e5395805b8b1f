/*
 * Turns the raw bytes of a CSV file into UTF-8, guesses the field separator from the first record,
 * and splits the text into records and fields. Each field goes to a RowBuilder that numbers rows
 * as a spreadsheet would. Callers run decode_csv first, pass its text to detect_separator, and
 * then call read_csv_rows with the separator found. Failures come back as ReadFailure values: a
 * zero byte when decoding, a record count past 32 bits, or whatever the RowBuilder reports.
 */
#include "sheets/csv_reader.h"

#include <algorithm>
#include <array>
#include <utf8proc.h>

#include "sheets/row_builder.h"
#include "sheets/sheet_texts.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

// ASCII bytes are skipped without a library call. utf8proc_iterate returns a negative length for a
// malformed or cut-off sequence, and that makes the whole text count as not UTF-8.
bool is_valid_utf8(std::string_view bytes)
{
    const auto *data = reinterpret_cast<const utf8proc_uint8_t *>(bytes.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(bytes.size());
    while (left > 0) {
        if (*data < 0x80) {
            ++data;
            --left;
            continue;
        }
        utf8proc_int32_t code = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(data, left, &code);
        if (used <= 0)
            return false;
        data += used;
        left -= used;
    }
    return true;
}

std::string utf16_to_utf8(std::string_view units, bool big_endian)
{
    // An odd trailing byte is dropped, and big-endian pairs are swapped so that the converter
    // always sees little-endian units.
    std::string little(units.substr(0, units.size() & ~std::size_t{1}));
    if (big_endian) {
        for (std::size_t i = 0; i + 1 < little.size(); i += 2)
            std::swap(little[i], little[i + 1]);
    }
    little.append(2, '\0');
    return utf16_to_multibyte(little, kCodePageUtf8, true);
}

} // namespace

std::optional<CsvText> decode_csv(std::string_view bytes, ReadFailure &failure)
{
    if (bytes.starts_with(kUtf16LeByteOrderMark))
        return CsvText{utf16_to_utf8(bytes.substr(kUtf16LeByteOrderMark.size()), false), CsvEncoding::Utf16Le};
    if (bytes.starts_with(kUtf16BeByteOrderMark))
        return CsvText{utf16_to_utf8(bytes.substr(kUtf16BeByteOrderMark.size()), true), CsvEncoding::Utf16Be};
    // Checked only after the UTF-16 marks, because UTF-16 text normally holds zero bytes; in any
    // other text, one zero byte fails the whole file.
    if (bytes.find('\0') != std::string_view::npos) {
        failure = ReadFailure{Text(texts::kZeroByte)};
        return std::nullopt;
    }
    // With a UTF-8 mark, the rest is taken as UTF-8 without validation; without one, text that is
    // not valid UTF-8 is read as GBK.
    if (bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    else if (!is_valid_utf8(bytes))
        return CsvText{gbk_to_utf8(bytes), CsvEncoding::Gbk};
    return CsvText{std::string(bytes), CsvEncoding::Utf8};
}

char detect_separator(std::string_view utf8, char preferred)
{
    constexpr std::array<char, 3> kCandidates = {',', ';', '\t'}; // ties go to the first
    std::array<std::size_t, 3> counts{};
    // Only the first record is scanned: a line break outside quotes ends it, but one inside a
    // quoted field does not. Each quote toggles the state, so a doubled quote leaves it unchanged.
    bool quoted = false;
    for (const char c : utf8) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (std::size_t i = 0; i < kCandidates.size(); ++i)
                counts[i] += c == kCandidates[i] ? 1 : 0;
    }
    char best = preferred;
    std::size_t best_count = 0;
    for (std::size_t i = 0; i < kCandidates.size(); ++i) {
        // Example: with a preferred tab and counts of comma 2, semicolon 0 and tab 2, comma is
        // taken first and tab then replaces it on the tie. When no candidate occurs, best stays
        // `preferred`.
        if (counts[i] > best_count || (counts[i] == best_count && counts[i] > 0 && kCandidates[i] == preferred)) {
            best = kCandidates[i];
            best_count = counts[i];
        }
    }
    return best;
}

std::optional<ReadFailure> read_csv_rows(std::string_view utf8, char separator, const RowVisitor &visit)
{
    RowBuilder rows;
    std::string field;
    // The spreadsheet number of the current record; it also advances over empty lines, so the
    // numbers match the lines shown.
    std::uint32_t record = 1;
    std::uint32_t column = 0;
    bool row_started = false;
    // A row is opened only at its first field, so empty lines never start one.
    const auto start = [&] {
        if (!row_started) {
            row_started = true;
            return rows.start_row(record);
        }
        return true;
    };
    // Called at the end of every field, quoted or not. The text is copied into the row at the
    // current column and the buffer is cleared; a false result ends the parse with the builder's
    // failure.
    const auto end_field = [&] {
        const bool ok = start() && rows.add_copied_cell(column, field);
        field.clear();
        ++column;
        return ok;
    };
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        // One field, starting at i.
        if (utf8[i] == '"') {
            ++i;
            // Inside quotes, the text runs to the next lone quote, and a doubled quote adds one
            // quote. Separators and line breaks are kept as text. With no closing quote, the rest
            // of the text joins the field.
            for (;;) {
                const std::size_t quote = utf8.find('"', i);
                if (quote == std::string_view::npos) {
                    field.append(utf8.substr(i));
                    i = n;
                    break;
                }
                field.append(utf8.substr(i, quote - i));
                i = quote + 1;
                if (i < n && utf8[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
        }
        // Whatever follows a closing quote, up to the next separator or line break, is appended as
        // it stands, so "ab"c reads as abc. For an unquoted field, this is the whole field.
        const std::size_t stop = std::min(utf8.find_first_of(std::string{separator, '\r', '\n'}, i), n);
        field.append(utf8.substr(i, stop - i));
        i = stop;
        if (!end_field())
            return rows.failure;
        if (i < n && utf8[i] == separator) {
            ++i;
            if (i == n && !end_field()) // a separator at the very end closes an empty field
                return rows.failure;
            continue;
        }
        // The record's end: CR LF, LF, CR or the end of the text.
        if (i < n && utf8[i] == '\r') {
            ++i;
            if (i < n && utf8[i] == '\n')
                ++i;
        } else if (i < n && utf8[i] == '\n') {
            ++i;
        }
        // A false result from finish_row ends reading with no failure reported.
        if (!rows.finish_row(visit))
            return std::nullopt;
        row_started = false;
        column = 0;
        // The number advances only when more text follows, and it is checked first so that it
        // cannot wrap past the 32-bit maximum.
        if (i < n) {
            if (record == 0xFFFF'FFFFu)
                return ReadFailure{Text(texts::kTooManyRows)};
            ++record;
        }
        // Empty lines: records without cells.
        while (i < n && (utf8[i] == '\r' || utf8[i] == '\n')) {
            // A CR LF pair counts as one line end. Example: "a\n\nb" gives a as record 1 and b as
            // record 3.
            if (utf8[i] == '\r' && i + 1 < n && utf8[i + 1] == '\n')
                ++i;
            ++i;
            if (i < n)
                ++record;
        }
    }
    // A record cut off after a separator at the very end of the text.
    if (row_started)
        rows.finish_row(visit);
    return std::nullopt;
}

} // namespace lorvane::sheets
