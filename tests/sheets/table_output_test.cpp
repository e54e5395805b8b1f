/*
 * Tests the table writers. write_xlsx_table and write_csv_table take a TableLayout and a TableRows
 * source that feeds rows to a visitor, and write one file. The tests read the result back through
 * Workbook, compare exact bytes, check cell cutting and price parsing, and check that a failing
 * source leaves an existing file as it was.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "sheets/sheet_rows.h"
#include "sheets/table_output.h"
#include "sheets/table_rows.h"
#include "sheets/workbook.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

using namespace test_tables;

// Both tables land in a folder and under a name in Chinese, as a user's export does, and read
// back through the reader cell for cell; nothing else is left in the folder.
TEST(TableOutput, TablesWrittenUnderChineseNamesReadBackCellForCell)
{
    struct Case {
        const char *file;
        bool (*write)(const std::filesystem::path &, const TableLayout &, const TableRows &,
                      std::optional<ReadFailure> &);
        const char *first_price;
        const char *last_price;
    };
    // The xlsx writer stores a yuan price as a number, which reads back as "59". The CSV keeps the
    // source text, so its prices come back as written.
    const Case cases[] = {
        {"查询结果.xlsx", write_xlsx_table, "59", "20"},
        {"查询结果.csv", write_csv_table, "CNY59.00", "￥20元"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        test::TemporaryFolder folder;
        const std::filesystem::path inside = folder.path() / platform::path_from_utf8("征订 目录");
        std::filesystem::create_directory(inside);
        const std::filesystem::path path = inside / platform::path_from_utf8(c.file);
        std::optional<ReadFailure> failure;
        ASSERT_TRUE(c.write(path, order_layout(), rows_of(order_rows()), failure));

        ReadFailure opening;
        const std::optional<Workbook> workbook = Workbook::open_file(path, opening);
        ASSERT_TRUE(workbook.has_value()) << gbk_to_utf8(opening.reason);
        // Row 4 has no cells in the source and the reader gives no row for it. Row 3 likewise has
        // no cell in column 2.
        const test::Rows expected = {
            {1, {{0, "ISBN"}, {1, "结果"}, {2, "商品名称"}, {3, "定价"}}},
            {2, {{0, "9787111213826"}, {1, "命中"}, {2, "计算机程序设计艺术"}, {3, c.first_price}}},
            {3, {{0, "020161622X"}, {1, "未命中"}, {3, "USD39.95"}}},
            {5, {{0, "0123456789"}, {2, "含,逗号与\"引号\"\n和换行"}, {3, c.last_price}}},
        };
        EXPECT_EQ(test::all_rows(*workbook, 0), expected);
        // Only the finished file may remain in the folder, so no temporary file from the write may
        // be left.
        std::vector<std::filesystem::path> left;
        for (const auto &entry : std::filesystem::directory_iterator(inside))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::filesystem::path>{path.filename()});
    }
}

TEST(TableOutput, FixedCreationTimeGivesTheSameBytes)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    // Both writes use order_layout, whose created field is fixed, so the same input must give the
    // same bytes.
    ASSERT_TRUE(write_xlsx_table(folder / "a.xlsx", order_layout(), rows_of(order_rows()), failure));
    ASSERT_TRUE(write_xlsx_table(folder / "b.xlsx", order_layout(), rows_of(order_rows()), failure));
    EXPECT_EQ(test::read_file_bytes(folder / "a.xlsx"), test::read_file_bytes(folder / "b.xlsx"));
}

TEST(TableOutput, CsvIsUtf8WithBomQuotedAsExcelReadsIt)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    ASSERT_TRUE(write_csv_table(folder / "out.csv", order_layout(), rows_of(order_rows()), failure));
    // The BOM comes first and lines end in CR LF. The missing row 4 becomes an empty line, and an
    // empty cell stays between two commas. A cell holding a comma, quote or line feed is quoted,
    // with its quotes doubled.
    EXPECT_EQ(test::read_file_bytes(folder / "out.csv"), "\xEF\xBB\xBFISBN,结果,商品名称,定价\r\n"
                                                         "9787111213826,命中,计算机程序设计艺术,CNY59.00\r\n"
                                                         "020161622X,未命中,,USD39.95\r\n"
                                                         "\r\n"
                                                         "0123456789,,\"含,逗号与\"\"引号\"\"\n和换行\",￥20元\r\n");
}

TEST(TableOutput, LongCellsAreCutWithAMarkAndControlBytesLeftOut)
{
    // A 40000-character record holding the 0x1E and 0x1D control bytes, longer than a spreadsheet
    // cell may hold.
    const std::string record = "00714nam\x1E" + std::string(40000, 'a') + "\x1D";
    const std::string cell = cell_for_spreadsheet(record);
    EXPECT_TRUE(cell.ends_with(kCutMark));
    EXPECT_EQ(cell.find('\x1E'), std::string::npos);
    // 32 767 is the most characters a spreadsheet cell holds. The length is checked without the
    // mark, so this pins the length of the kept text.
    EXPECT_EQ(cell.size() - kCutMark.size(), 32'767u - 6u);
    // Tab, CR and LF are not among the bytes left out.
    EXPECT_EQ(cell_for_spreadsheet("a\tb\r\nc"), "a\tb\r\nc");
}

TEST(TableOutput, PricesReadAsAmountsOnlyInYuan)
{
    // Only bare numbers and yuan forms (CNY, ￥, RMB, 元, 人民币) give an amount. Other currencies,
    // trailing text, empty or malformed text, negatives and exponent form give none.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"CNY20.00", 20.0},   {"20", 20.0}, {"￥12.5", 12.5}, {"RMB 8", 8.0}, {"35.00元", 35.0}, {"USD9.99", {}},
        {"20.00(套)", {}},    {"", {}},     {".", {}},        {"1.2.3", {}},  {"-5", {}},        {"1e308", {}},
        {"人民币100", 100.0},
    };
    for (const auto &[text, amount] : cases)
        EXPECT_EQ(price_amount(text), amount) << text;
}

TEST(TableOutput, AFailedWriteLeavesTheOldFile)
{
    test::TemporaryFolder folder;
    const std::filesystem::path path = folder / "kept.xlsx";
    {
        std::ofstream(path) << "old";
    }
    std::optional<ReadFailure> failure;
    // This source hands over one row and then reports a failure, so the writers fail after output
    // has already begun.
    const TableRows failing = [](const RowVisitor &sink) -> std::optional<ReadFailure> {
        const Cell cell{0, "9787111213826"};
        sink(SheetRow{1, std::span(&cell, 1)});
        return ReadFailure{"source failed"};
    };
    EXPECT_FALSE(write_xlsx_table(path, TableLayout{}, failing, failure));
    EXPECT_FALSE(write_csv_table(path, TableLayout{}, failing, failure));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "source failed");
    // The old bytes survive both failed writes, and the folder still holds only that one file.
    EXPECT_EQ(test::read_file_bytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace lorvane::sheets
