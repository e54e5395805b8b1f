// The writers' workbooks read back by other programs: openpyxl and xlsx2csv.
#include <gtest/gtest.h>

#include "sheets/other_programs.h"
#include "sheets/table_rows.h"
#include "support/test_paths.h"

namespace lorvane::sheets {
namespace {

using namespace test_tables;

TEST(TableReadBack, WorkbookReadsBackInOpenpyxlAndXlsx2csvCellForCell)
{
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    ASSERT_TRUE(write_xlsx_table(folder / "out.xlsx", order_layout(), rows_of(order_rows()), failure));
    // The openpyxl dump prints sheet, cell, type and value for each cell, where "s" means a string
    // and "n" a number. A yuan price is a number carrying the 0.00 format, and the line feed
    // inside C5 is printed escaped.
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
    // xlsx2csv applies the 0.00 format, so the stored 59 and 20 come out as 59.00 and 20.00. The
    // empty row 4 becomes an empty line.
    EXPECT_EQ(test::xlsx2csv_text(folder / "out.xlsx"), "ISBN,结果,商品名称,定价\n"
                                                        "9787111213826,命中,计算机程序设计艺术,59.00\n"
                                                        "020161622X,未命中,,USD39.95\n"
                                                        "\n"
                                                        "0123456789,,\"含,逗号与\"\"引号\"\"\n和换行\",20.00\n");
}

TEST(TableReadBack, ALongCellEndsInTheCutMark)
{
    const std::string record = "00714nam\x1E" + std::string(40000, 'a') + "\x1D";
    test::TemporaryFolder folder;
    std::optional<ReadFailure> failure;
    // The source is one row with a single cell in column 0, and the default TableLayout is enough.
    const std::vector<Row> rows = {{1, {{0, record}}}};
    ASSERT_TRUE(write_xlsx_table(folder / "long.xlsx", TableLayout{}, rows_of(rows), failure));
    const std::string cells = test::openpyxl_cells(folder / "long.xlsx");
    // kCutMark must be followed directly by the dump's line end, so the mark is the last text of
    // the stored cell.
    EXPECT_NE(cells.find(std::string(kCutMark) + "\n"), std::string::npos);
}

} // namespace
} // namespace lorvane::sheets
