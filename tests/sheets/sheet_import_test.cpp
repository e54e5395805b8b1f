/*
 * Tests ISBN import from the workbooks that MadeWorkbooks opens. It covers finding the ISBN column
 * by title or by contents, collecting ISBN cells into CR LF list lines tied to their sheet row
 * numbers, importing those lines into a ResultList, and choosing a column from a number, letters
 * or a title.
 */
#include <gtest/gtest.h>

#include "sheets/isbn_column.h"
#include "sheets/made_workbooks.h"
#include "sheets/sheet_import.h"
#include "support/test_paths.h"
#include "text/encoding.h"
#include "worklist/isbn_check.h"

namespace lorvane::sheets {
namespace {

using SheetImport = test::MadeWorkbooks;

TEST_F(SheetImport, ColumnFoundByTitleBelowTheTopOrByContents)
{
    ReadFailure failure;
    const Workbook orders = open("orders.xlsx");
    const auto first = find_isbn_column(orders, 0, failure);
    ASSERT_TRUE(first.has_value());
    // Columns are zero-based, while header_row is a sheet row number: the ISBN title on the first
    // sheet sits in the third column (index 2) on sheet row 3.
    EXPECT_EQ(first->column, 2u);
    EXPECT_EQ(first->header_row, 3u);
    EXPECT_TRUE(first->by_title);
    const auto second = find_isbn_column(orders, 1, failure);
    EXPECT_EQ(second->column, 0u);
    EXPECT_EQ(second->header_row, 1u);

    const auto guessed = find_isbn_column(open("no_titles.xlsx"), 0, failure);
    ASSERT_TRUE(guessed.has_value());
    EXPECT_EQ(guessed->column, 2u);
    EXPECT_EQ(guessed->header_row, 1u); // the list's title line above the first ISBN
    EXPECT_FALSE(guessed->by_title);
}

TEST_F(SheetImport, DataRowsWithAnIsbnCellBecomeListRowsLinkedToTheirSheetRows)
{
    ReadFailure failure;
    const Workbook orders = open("orders.xlsx");
    // SheetChoice{sheet 0, column 2, header row 3} reads the rows below row 3. Row 8 has no cell
    // in column 2 and gives no line, so the sheet rows come out as 4, 5, 6 and 9.
    const auto isbns = collect_isbns(orders, SheetChoice{0, 2, 3}, failure);
    ASSERT_TRUE(isbns.has_value());
    EXPECT_EQ(isbns->lines, "9787111213826\r\n9787111407010\r\n020161622X\r\n9787111213827\r\n");
    EXPECT_EQ(isbns->sheet_rows, (std::vector<std::uint32_t>{4, 5, 6, 9}));

    ResultList list;
    // The list already holds one row, yet it has four after the import. The import therefore
    // replaces the list's contents, and numbering restarts at 1.
    list.append_row({{column::kIsbn, "old"}});
    const std::vector<SheetRowLink> links = import_isbns(list, *isbns);
    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(list.cell(0, column::kNumber), "1");
    EXPECT_EQ(list.cell(2, column::kIsbn), "020161622X");
    EXPECT_EQ(list.cell(2, column::kIsbnNote), "");
    EXPECT_EQ(list.cell(3, column::kIsbnNote), kCheckDigitNote);
    EXPECT_EQ(links[3].sheet_row, 9u);
    EXPECT_EQ(links[3].row, list.id_at(3));
}

TEST_F(SheetImport, ColumnsGivenByNumberLettersOrTitle)
{
    ReadFailure failure;
    const Workbook orders = open("orders.xlsx");
    struct Case {
        std::size_t sheet;
        const char *given;
        std::uint32_t column;
        std::uint32_t header_row;
    };
    const Case cases[] = {
        {0, "3", 2, 0}, {0, "C", 2, 0}, {0, "国际标准书号", 2, 3}, {0, "定价", 5, 3}, {1, "isbn", 0, 1}};
    for (const Case &c : cases) {
        SheetChoice choice;
        ASSERT_TRUE(choose_column(orders, c.sheet, c.given, choice, failure)) << c.given;
        EXPECT_EQ(choice.column, c.column) << c.given;
        EXPECT_EQ(choice.header_row, c.header_row) << c.given;
    }
    SheetChoice choice;
    EXPECT_FALSE(choose_column(orders, 0, "没有这一列", choice, failure));
}

} // namespace
} // namespace lorvane::sheets
