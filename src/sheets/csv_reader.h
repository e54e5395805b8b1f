#pragma once
// CSV and TSV files as spreadsheets save them: the text's encoding and separator found from the
// bytes, then records by RFC 4180 (quoted fields with doubled quotes and line breaks).
#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_types.h"

namespace lorvane::sheets {

enum class CsvEncoding { Utf8, Gbk, Utf16Le, Utf16Be };

struct CsvText {
    std::string utf8;
    CsvEncoding encoding = CsvEncoding::Utf8;
};

// The text of a CSV file as UTF-8: a byte-order mark decides (UTF-8, UTF-16 LE or BE); without
// one, bytes that are valid UTF-8 are UTF-8 and anything else GBK (code page 936, what Excel
// writes on a Chinese Windows). A zero byte outside UTF-16 is refused: no text file has one.
std::optional<CsvText> decode_csv(std::string_view bytes, ReadFailure &failure);

// The separator of `utf8`: whichever of tab, semicolon and comma occurs most often outside
// quotes in its first record (a tie: `preferred`, else comma before semicolon before tab);
// `preferred` (a TSV file's tab) when none occurs.
char detect_separator(std::string_view utf8, char preferred);

// Hands each non-empty record to `visit`, numbered from 1 as a spreadsheet shows them (a
// quoted line break keeps one record; an empty line is a row without cells). Line ends are
// CR LF, LF or CR. A quote inside an unquoted field, or after a closing quote, is taken as it
// stands, and a quote left open runs to the end, as Excel reads such files.
std::optional<ReadFailure> read_csv_rows(std::string_view utf8, char separator, const RowVisitor &visit);

} // namespace lorvane::sheets
