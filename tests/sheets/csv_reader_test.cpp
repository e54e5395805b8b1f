/*
 * Tests the CSV reader through Workbook::open, with csv_rows turning bytes into the rows of sheet
 * 0 and throwing when the input cannot be opened or read. The tables cover quoting, line ends,
 * separator detection, five encodings, zero bytes and overlong cells. Rows are keyed by 1-based
 * line numbers and cells by 0-based columns, and a row lists only its non-empty cells.
 */
#include <gtest/gtest.h>

#include "sheets/csv_reader.h"
#include "sheets/sheet_rows.h"
#include "sheets/sheet_texts.h"
#include "sheets/workbook.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

// Failing to open and failing while reading rows both throw with the reason in UTF-8, so a table
// case fails with that reason instead of comparing rows.
test::Rows csv_rows(std::string bytes, SheetFormat format = SheetFormat::Csv)
{
    ReadFailure failure;
    std::optional<Workbook> workbook = Workbook::open(std::move(bytes), format, failure);
    if (!workbook)
        throw std::runtime_error(gbk_to_utf8(failure.reason));
    std::optional<ReadFailure> read;
    test::Rows rows = test::all_rows(*workbook, 0, &read);
    if (read)
        throw std::runtime_error(gbk_to_utf8(read->reason));
    return rows;
}

std::string utf16(std::string_view utf8, bool big_endian)
{
    std::string units = multibyte_to_utf16(utf8, kCodePageUtf8, true);
    units.resize(units.size() - 2); // the closing zero unit
    // For big-endian, the two bytes of each unit are swapped; the matching byte order mark then
    // goes in front.
    if (big_endian)
        for (std::size_t i = 0; i + 1 < units.size(); i += 2)
            std::swap(units[i], units[i + 1]);
    return (big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) + units;
}

TEST(CsvReader, QuotingRulesByTable)
{
    struct Case {
        const char *name;
        std::string text;
        test::Rows rows;
    };
    // Row numbers count lines only outside quotes: a quoted CR LF stays in one record, empty lines
    // leave gaps, and empty fields, trailing ones included, give no cell. In these cases the
    // separator is the one of comma, semicolon and tab found most often outside quotes, with a tie
    // going to the comma.
    const Case cases[] = {
        {"plain", "a,b\r\nc,d\r\n", {{1, {{0, "a"}, {1, "b"}}}, {2, {{0, "c"}, {1, "d"}}}}},
        {"LF only, no final line end", "a,b\nc", {{1, {{0, "a"}, {1, "b"}}}, {2, {{0, "c"}}}}},
        {"CR only", "a\rb\r", {{1, {{0, "a"}}}, {2, {{0, "b"}}}}},
        {"quoted separator and doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\n", {{1, {{0, "x,y"}, {1, "say \"hi\""}}}}},
        {"quoted line breaks keep one record",
         "\"a\r\nb\",c\r\nd\r\n",
         {{1, {{0, "a\r\nb"}, {1, "c"}}}, {2, {{0, "d"}}}}},
        {"empty fields keep columns", ",,z\n", {{1, {{2, "z"}}}}},
        {"empty lines are rows without cells", "a\n\n\nb\n", {{1, {{0, "a"}}}, {4, {{0, "b"}}}}},
        {"a quote inside an unquoted field stands", "ab\"c,d\n", {{1, {{0, "ab\"c"}, {1, "d"}}}}},
        {"text after a closing quote is kept", "\"ab\"c,d\n", {{1, {{0, "abc"}, {1, "d"}}}}},
        {"an open quote runs to the end", "\"ab,\ncd", {{1, {{0, "ab,\ncd"}}}}},
        {"separator at the very end", "a,", {{1, {{0, "a"}}}}},
        {"semicolon detected", "ISBN;书名\n978;x\n", {{1, {{0, "ISBN"}, {1, "书名"}}}, {2, {{0, "978"}, {1, "x"}}}}},
        {"tab detected", "a\tb\tc,d\n", {{1, {{0, "a"}, {1, "b"}, {2, "c,d"}}}}},
        {"a tie goes to the comma", "a\tb,c\n", {{1, {{0, "a\tb"}, {1, "c"}}}}},
        {"quoted separators do not count", "\"a;b;c\",d\n", {{1, {{0, "a;b;c"}, {1, "d"}}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(csv_rows(c.text), c.rows) << c.name;
}

TEST(CsvReader, EveryEncodingAndSeparatorGivesTheSameRows)
{
    const test::Rows expected = {{1, {{0, "书号"}, {1, "书名"}}},
                                 {2, {{0, "9787111213826"}, {1, "计算机\n程序"}}},
                                 {3, {{0, "020161622X"}, {1, "说\"明\""}}}};
    // Each separator is tried on the same three lines, one with a quoted line break and one with
    // doubled quotes, in five encodings.
    for (const char separator : {',', ';', '\t'}) {
        const std::string s(1, separator);
        const std::string text =
            "书号" + s + "书名\r\n9787111213826" + s + "\"计算机\n程序\"\r\n020161622X" + s + "\"说\"\"明\"\"\"\r\n";
        const std::pair<const char *, std::string> encodings[] = {
            {"UTF-8", text},
            {"UTF-8 with BOM", "\xEF\xBB\xBF" + text},
            {"GBK", utf8_to_gbk(text)},
            {"UTF-16 LE", utf16(text, false)},
            {"UTF-16 BE", utf16(text, true)},
        };
        for (const auto &[name, bytes] : encodings)
            EXPECT_EQ(csv_rows(bytes), expected) << name << " separator " << int(separator);
    }
}

TEST(CsvReader, TsvPrefersTabAndZeroBytesAreRefused)
{
    // detect_separator's second argument is taken when no separator appears; with one comma, one
    // semicolon and no tab, the comma is taken over it.
    EXPECT_EQ(csv_rows("a\n", SheetFormat::Tsv), (test::Rows{{1, {{0, "a"}}}}));
    EXPECT_EQ(detect_separator("a\n", '\t'), '\t');
    EXPECT_EQ(detect_separator("a,b;c\n", '\t'), ',');
    ReadFailure failure;
    // The explicit length 6 keeps the zero byte, where a plain C string would end.
    EXPECT_FALSE(Workbook::open(std::string("a,b\n\0c", 6), SheetFormat::Csv, failure).has_value());
    EXPECT_EQ(failure.reason, texts::kZeroByte);
}

TEST(CsvReader, CellsBeyondExcelsLengthAreRefused)
{
    std::optional<ReadFailure> read;
    ReadFailure failure;
    // 10 << 20 is 10485760 nines, far past Excel's 32767 characters per cell; opening succeeds and
    // the refusal comes while reading, naming cell A2.
    const std::optional<Workbook> workbook =
        Workbook::open("ISBN\n" + std::string(10 << 20, '9') + "\n", SheetFormat::Csv, failure);
    ASSERT_TRUE(workbook.has_value());
    test::all_rows(*workbook, 0, &read);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->reason, Text(texts::kCellTooLong) + "A2");
}

} // namespace
} // namespace lorvane::sheets
