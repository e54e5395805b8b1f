// The reader and the column finder over inputs made here: cells, CSV text and a workbook that
// libxlsxwriter writes with formulas and their cached values (openpyxl writes none).
#include <fstream>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "sheets/cell_reference.h"
#include "sheets/isbn_column.h"
#include "sheets/number_text.h"
#include "sheets/sheet_import.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_rows.h"
#include "sheets/sheet_texts.h"
#include "sheets/workbook.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

TEST(WorkbookCells, FormulaCellsGiveTheirCachedValuesAndSharedStringsAreRead)
{
    test::TemporaryFolder folder;
    const std::filesystem::path path = folder / "formulas.xlsx";
    lxw_workbook *book = workbook_new(path.string().c_str()); // a plain ASCII name on every system
    // The sheet name and the first row's titles are Chinese, so the workbook's shared strings hold
    // text outside ASCII.
    lxw_worksheet *sheet = workbook_add_worksheet(book, "公式");
    worksheet_write_string(sheet, 0, 0, "书号", nullptr);
    worksheet_write_string(sheet, 0, 1, "数量", nullptr);
    worksheet_write_number(sheet, 1, 0, 9787111213826.0, nullptr);
    // libxlsxwriter stores each formula with the result passed as its last argument; the reader
    // must give that cached 6, and later 书, without evaluating anything.
    worksheet_write_formula_num(sheet, 1, 1, "=2*3", nullptr, 6);
    worksheet_write_formula_num(sheet, 2, 0, "=A2+0", nullptr, 9787111213826.0);
    worksheet_write_formula_str(sheet, 2, 1, "=\"书\"", nullptr, "书");
    worksheet_write_boolean(sheet, 3, 0, 1, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    ReadFailure failure;
    const std::optional<Workbook> workbook = Workbook::open_file(path, failure);
    ASSERT_TRUE(workbook.has_value()) << gbk_to_utf8(failure.reason);
    // Rows are keyed by 1-based row numbers and cells by 0-based columns, so libxlsxwriter's row
    // 1, column 1 is rows.at(2).at(1).
    const test::Rows rows = test::all_rows(*workbook, 0);
    EXPECT_EQ(rows.at(1).at(0), "书号"); // a shared string
    // The stored double comes back as its whole digits, with no exponent and no trailing .0.
    EXPECT_EQ(rows.at(2).at(0), "9787111213826");
    EXPECT_EQ(rows.at(2).at(1), "6");
    EXPECT_EQ(rows.at(3).at(0), "9787111213826");
    EXPECT_EQ(rows.at(3).at(1), "书");
    // A boolean written as 1 reads as the word TRUE.
    EXPECT_EQ(rows.at(4).at(0), "TRUE");
}

TEST(WorkbookFiles, FilesAboveTheReadersBoundAreRefusedBeforeTheyAreRead)
{
    // Sparse files: nothing is written to the disk. Read whole, the first would take half a
    // gigabyte of memory and the others five.
    struct Case {
        const char *name;
        std::uintmax_t size;
    };
    // One byte over the bound, then a size a 32-bit count would wrap: 5 << 30 is 5368709120, plus
    // 7 gives 5368709127, which modulo 2^32 is 1073741831. The .csv and .XLSX names test the bound
    // for both formats.
    const Case cases[] = {
        {"just_above.xlsx", limits::kMaxFileBytes + 1},
        // Past 32 bits, and no more than Windows' file systems (and Wine) make sparse.
        {"five_gigabytes.csv", (std::uintmax_t{5} << 30) + 7},
        {"five_gigabytes.XLSX", (std::uintmax_t{5} << 30) + 7},
    };
    test::TemporaryFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / c.name;
        // One byte is written so the file exists, then resize_file sets its length to the case's
        // size.
        std::ofstream(path, std::ios::binary).put('P');
        std::filesystem::resize_file(path, c.size);
        ReadFailure failure;
        // The refusal must come from the size alone, with kFileTooLarge as its reason.
        EXPECT_FALSE(Workbook::open_file(path, failure));
        EXPECT_EQ(failure.reason, texts::kFileTooLarge);
        std::filesystem::remove(path);
    }
}

TEST(NumberText, ExponentFormsOfWholeNumbersAreWrittenOut)
{
    // Only whole values in exponent form are written out: 9.787111213826E+12 and -2.5e1 (-25) are
    // whole, while 1.5E0 is not and keeps its form; 1E+25 and text that is not one number stay as
    // stored.
    const std::pair<const char *, const char *> cases[] = {
        {"9.787111213826E+12", "9787111213826"},
        {"1E3", "1000"},
        {"9787111213826", "9787111213826"},
        {"1.5E0", "1.5E0"},
        {"128.5", "128.5"},
        {"-2.5e1", "-25"},
        {"1E+25", "1E+25"},
        {"abc", "abc"},
        {"1.2.3E2", "1.2.3E2"},
    };
    for (const auto &[stored, shown] : cases)
        EXPECT_EQ(plain_number_text(stored), shown) << stored;
}

TEST(CellReference, ReferencesParseAndColumnsGetTheirLetters)
{
    // Columns are 0-based (B is 1, XFD the last at 16383) while rows keep their written number;
    // letters alone give row 0, and a leading digit or $ signs give no reference.
    EXPECT_EQ(parse_cell_reference("B7")->column, 1u);
    EXPECT_EQ(parse_cell_reference("XFD1048576")->column, 16383u);
    EXPECT_EQ(parse_cell_reference("XFD1048576")->row, 1048576u);
    EXPECT_EQ(parse_cell_reference("C")->row, 0u);
    EXPECT_FALSE(parse_cell_reference("7B").has_value());
    EXPECT_FALSE(parse_cell_reference("$A$1").has_value());
    // column_letters is the inverse: 27 is one full run of 26 plus 1, so AB.
    EXPECT_EQ(column_letters(0), "A");
    EXPECT_EQ(column_letters(27), "AB");
    EXPECT_EQ(column_letters(16383), "XFD");
}

TEST(IsbnTitle, NamesInAnyCaseAndWidth)
{
    // Titles match after trimming ASCII and ideographic spaces, in full-width letters and any
    // case, with or without a trailing 号, as do 书号 and 国际标准书号; other names beside ISBN, a space
    // inside, empty text and 统一书号 do not.
    for (const char *title :
         {"ISBN", "isbn", " Isbn ", "ＩＳＢＮ", "ｉｓｂｎ号", "书号", "国际标准书号", "ISBN号", "\u3000ISBN"})
        EXPECT_TRUE(is_isbn_title(title)) << title;
    for (const char *title : {"ISBN/ISSN", "书名", "ISB N", "", "统一书号"})
        EXPECT_FALSE(is_isbn_title(title)) << title;
}

TEST(SheetImportRefusal, SaysTheListStaysAsItWas)
{
    // The reason is kept and ，列表保持不变 appended to it, both GBK text as _gbk makes them, in error
    // style.
    const UserMessage message = refusal_message(ReadFailure{"工作簿中没有工作表"_gbk});
    EXPECT_EQ(message.text, "工作簿中没有工作表，列表保持不变"_gbk);
    EXPECT_EQ(message.style, message_style::kError);
}

} // namespace
} // namespace lorvane::sheets
