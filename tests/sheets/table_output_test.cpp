#include <fstream>
#include <gtest/gtest.h>

#include "sheets/other_programs.h"
#include "sheets/table_output.h"
#include "support/test_paths.h"

namespace lorvane::sheets {
namespace {

struct Row {
    std::uint32_t number;
    std::vector<std::pair<std::uint32_t, std::string>> cells;
};

TableRows rows_of(const std::vector<Row> &rows)
{
    return [&rows](const RowVisitor &sink) -> std::optional<ReadFailure> {
        for (const Row &row : rows) {
            std::vector<Cell> cells;
            for (const auto &[column, text] : row.cells)
                cells.push_back({column, text});
            if (!sink(SheetRow{row.number, cells}))
                break;
        }
        return std::nullopt;
    };
}

const std::vector<Row> &order_rows()
{
    static const std::vector<Row> rows = {
        {1, {{0, "ISBN"}, {1, "结果"}, {2, "商品名称"}, {3, "定价"}}},
        {2, {{0, "9787111213826"}, {1, "命中"}, {2, "计算机程序设计艺术"}, {3, "CNY59.00"}}},
        {3, {{0, "020161622X"}, {1, "未命中"}, {3, "USD39.95"}}},
        {5, {{0, "0123456789"}, {2, "含,逗号与\"引号\"\n和换行"}, {3, "￥20元"}}},
    };
    return rows;
}

TableLayout order_layout()
{
    TableLayout layout;
    layout.sheet_name = "查询结果";
    layout.kinds = {ColumnKind::Isbn, ColumnKind::Text, ColumnKind::Text, ColumnKind::Price};
    layout.created = 1'700'000'000;
    return layout;
}

TEST(TableOutput, WorkbookReadsBackInOpenpyxlAndXlsx2csvCellForCell)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    ASSERT_TRUE(write_xlsx_table(folder / "out.xlsx", order_layout(), rows_of(order_rows()), failure));
    EXPECT_EQ(test::openpyxl_cells(folder / "out.xlsx"),
              "查询结果\tA1\ts\tISBN\n"
              "查询结果\tB1\ts\t结果\n"
              "查询结果\tC1\ts\t商品名称\n"
              "查询结果\tD1\ts\t定价\n"
              "查询结果\tA2\ts\t9787111213826\n" // text, never a number
              "查询结果\tB2\ts\t命中\n"
              "查询结果\tC2\ts\t计算机程序设计艺术\n"
              "查询结果\tD2\tn\t59\t0.00\n"
              "查询结果\tA3\ts\t020161622X\n"
              "查询结果\tB3\ts\t未命中\n"
              "查询结果\tD3\ts\tUSD39.95\n" // another currency stays text
              "查询结果\tA5\ts\t0123456789\n"
              "查询结果\tC5\ts\t含,逗号与\"引号\"\\n和换行\n"
              "查询结果\tD5\tn\t20\t0.00\n");
    EXPECT_EQ(test::xlsx2csv_text(folder / "out.xlsx"), "ISBN,结果,商品名称,定价\n"
                                                        "9787111213826,命中,计算机程序设计艺术,59.00\n"
                                                        "020161622X,未命中,,USD39.95\n"
                                                        "\n"
                                                        "0123456789,,\"含,逗号与\"\"引号\"\"\n和换行\",20.00\n");
}

TEST(TableOutput, FixedCreationTimeGivesTheSameBytes)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    ASSERT_TRUE(write_xlsx_table(folder / "a.xlsx", order_layout(), rows_of(order_rows()), failure));
    ASSERT_TRUE(write_xlsx_table(folder / "b.xlsx", order_layout(), rows_of(order_rows()), failure));
    EXPECT_EQ(test::read_file_bytes(folder / "a.xlsx"), test::read_file_bytes(folder / "b.xlsx"));
}

TEST(TableOutput, CsvIsUtf8WithBomQuotedAsExcelReadsIt)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    ASSERT_TRUE(write_csv_table(folder / "out.csv", order_layout(), rows_of(order_rows()), failure));
    EXPECT_EQ(test::read_file_bytes(folder / "out.csv"), "\xEF\xBB\xBFISBN,结果,商品名称,定价\r\n"
                                                         "9787111213826,命中,计算机程序设计艺术,CNY59.00\r\n"
                                                         "020161622X,未命中,,USD39.95\r\n"
                                                         "\r\n"
                                                         "0123456789,,\"含,逗号与\"\"引号\"\"\n和换行\",￥20元\r\n");
}

TEST(TableOutput, LongCellsAreCutWithAMarkAndControlBytesLeftOut)
{
    const std::string record = "00714nam\x1E" + std::string(40000, 'a') + "\x1D";
    const std::string cell = cell_for_spreadsheet(record);
    EXPECT_TRUE(cell.ends_with(kCutMark));
    EXPECT_EQ(cell.find('\x1E'), std::string::npos);
    EXPECT_EQ(cell.size() - kCutMark.size(), 32'767u - 6u);
    EXPECT_EQ(cell_for_spreadsheet("a\tb\r\nc"), "a\tb\r\nc");

    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    const std::vector<Row> rows = {{1, {{0, record}}}};
    ASSERT_TRUE(write_xlsx_table(folder / "long.xlsx", TableLayout{}, rows_of(rows), failure));
    const std::string cells = test::openpyxl_cells(folder / "long.xlsx");
    EXPECT_NE(cells.find(std::string(kCutMark) + "\n"), std::string::npos);
}

TEST(TableOutput, PricesReadAsAmountsOnlyInYuan)
{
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
    const TableRows failing = [](const RowVisitor &sink) -> std::optional<ReadFailure> {
        const Cell cell{0, "9787111213826"};
        sink(SheetRow{1, std::span(&cell, 1)});
        return ReadFailure{"source failed"};
    };
    EXPECT_FALSE(write_xlsx_table(path, TableLayout{}, failing, failure));
    EXPECT_FALSE(write_csv_table(path, TableLayout{}, failing, failure));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "source failed");
    EXPECT_EQ(test::read_file_bytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace lorvane::sheets
