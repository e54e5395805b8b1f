#include <gtest/gtest.h>

#include <fstream>
#include <xlsxwriter.h>

#include "sheets/cell_reference.h"
#include "sheets/made_workbooks.h"
#include "sheets/number_text.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_rows.h"
#include "sheets/sheet_texts.h"
#include "sheets/workbook.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

class XlsxReader : public test::MadeWorkbooks {
protected:
    static Text refusal(const std::string &name)
    {
        ReadFailure failure;
        std::optional<Workbook> workbook = Workbook::open_file(file(name), failure);
        if (!workbook)
            return failure.reason;
        for (std::size_t sheet = 0; sheet < workbook->sheet_names().size(); ++sheet) {
            std::optional<ReadFailure> read;
            test::all_rows(*workbook, sheet, &read);
            if (read)
                return read->reason;
        }
        return {};
    }
};

TEST_F(XlsxReader, OrderListFromOpenpyxlGivesStoredValuesWithSheetRowNumbers)
{
    const Workbook workbook = open("orders.xlsx");
    ASSERT_EQ(workbook.sheet_names(), (std::vector<std::string>{"征订目录", "补订"}));
    const test::Rows rows = test::all_rows(workbook, 0);
    // Rows 2 and 7 are empty and do not come out; the merged title is the top-left cell only.
    std::vector<std::uint32_t> numbers;
    for (const auto &[number, cells] : rows)
        numbers.push_back(number);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(rows.at(1).size(), 1u);
    EXPECT_EQ(rows.at(1).at(0), "2026年春季征订目录");
    EXPECT_EQ(rows.at(3).at(2), "国际标准书号");
    EXPECT_EQ(rows.at(4).at(2), "9787111213826"); // text
    EXPECT_EQ(rows.at(5).at(2), "9787111407010"); // a number: its digits, no exponent
    EXPECT_EQ(rows.at(6).at(2), "020161622X");
    EXPECT_EQ(rows.at(5).at(5), "128.5");
    EXPECT_EQ(rows.at(4).at(5), "59");
    EXPECT_FALSE(rows.at(8).contains(2));
    EXPECT_EQ(rows.at(10).at(1), "合计");
    const test::Rows second = test::all_rows(workbook, 1);
    EXPECT_EQ(second.at(2).at(0), "978-7-5327-5214-0");
    EXPECT_EQ(workbook.sheet_index("补订"), 1u);
    EXPECT_FALSE(workbook.sheet_index("其他").has_value());
}

TEST_F(XlsxReader, FormulaCellsGiveTheirCachedValuesAndSharedStringsAreRead)
{
    const std::filesystem::path path = file("formulas.xlsx");
    lxw_workbook *book = workbook_new(path.c_str());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "公式");
    worksheet_write_string(sheet, 0, 0, "书号", nullptr);
    worksheet_write_string(sheet, 0, 1, "数量", nullptr);
    worksheet_write_number(sheet, 1, 0, 9787111213826.0, nullptr);
    worksheet_write_formula_num(sheet, 1, 1, "=2*3", nullptr, 6);
    worksheet_write_formula_num(sheet, 2, 0, "=A2+0", nullptr, 9787111213826.0);
    worksheet_write_formula_str(sheet, 2, 1, "=\"书\"", nullptr, "书");
    worksheet_write_boolean(sheet, 3, 0, 1, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const test::Rows rows = test::all_rows(open("formulas.xlsx"), 0);
    EXPECT_EQ(rows.at(1).at(0), "书号"); // a shared string
    EXPECT_EQ(rows.at(2).at(0), "9787111213826");
    EXPECT_EQ(rows.at(2).at(1), "6");
    EXPECT_EQ(rows.at(3).at(0), "9787111213826");
    EXPECT_EQ(rows.at(3).at(1), "书");
    EXPECT_EQ(rows.at(4).at(0), "TRUE");
}

TEST_F(XlsxReader, CellTypesOfOtherWritersAreTheirStoredTexts)
{
    const test::Rows rows = test::all_rows(open("exponent.xlsx"), 0);
    EXPECT_EQ(rows.at(1).at(0), "9787111213826");
    EXPECT_EQ(rows.at(1).at(1), "TRUE");
    EXPECT_EQ(rows.at(1).at(2), "#N/A");
    EXPECT_EQ(rows.at(1).at(3), "甲乙"); // rich-text runs joined, the phonetic run left out
    EXPECT_EQ(rows.at(1).at(4), "x\ry"); // Excel's escape of a character XML cannot hold

    const test::Rows prefixed = test::all_rows(open("prefixed.xlsx"), 0);
    EXPECT_EQ(prefixed.at(1).at(0), "ISBN");
    EXPECT_EQ(prefixed.at(1).at(1), "9787111213826");
}

TEST_F(XlsxReader, FilesBeyondTheBoundsAreRefusedWithTheirReason)
{
    struct Case {
        const char *file;
        std::string_view reason_start;
        std::string detail;
    };
    const Case cases[] = {
        {"bomb.xlsx", texts::kZipBomb, "xl/worksheets/sheet1.xml"},
        {"string_index_outside.xlsx", texts::kStringIndexOutside, "A2"},
        {"too_many_columns.xlsx", texts::kTooManyColumns, "1"},
        {"long_cell.xlsx", texts::kCellTooLong, "A1"},
        {"rows_beyond.xlsx", texts::kTooManyRows, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Text reason = refusal(c.file);
        EXPECT_TRUE(reason.starts_with(c.reason_start)) << gbk_to_utf8(reason);
        EXPECT_NE(reason.find(c.detail), Text::npos) << gbk_to_utf8(reason);
    }
}

TEST(WorkbookFiles, FilesAboveTheReadersBoundAreRefusedBeforeTheyAreRead)
{
    // Sparse files: nothing is written to the disk. Read whole, the first would take half a
    // gigabyte of memory and the second cannot be held at all.
    struct Case {
        const char *name;
        std::uintmax_t size;
    };
    const Case cases[] = {
        {"just_above.xlsx", limits::kMaxFileBytes + 1},
        {"two_terabytes.csv", std::uintmax_t{2} << 40},
        {"two_terabytes.XLSX", std::uintmax_t{2} << 40},
    };
    test::TemporaryFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / c.name;
        std::ofstream(path, std::ios::binary).put('P');
        std::filesystem::resize_file(path, c.size);
        ReadFailure failure;
        EXPECT_FALSE(Workbook::open_file(path, failure));
        EXPECT_EQ(failure.reason, texts::kFileTooLarge);
        std::filesystem::remove(path);
    }
}

TEST_F(XlsxReader, DamagedAndForeignFilesAreNoWorkbooks)
{
    const std::string whole = test::read_file_bytes(file("orders.xlsx"));
    // The sheet's compressed bytes damaged (right after its name in its local header).
    std::string flipped = whole;
    const std::size_t sheet = whole.find("xl/worksheets/sheet1.xml");
    ASSERT_NE(sheet, std::string::npos);
    for (std::size_t i = sheet + 40; i < sheet + 104; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const std::string inputs[] = {whole.substr(0, whole.size() / 2), flipped, "ISBN\r\n9787111213826\r\n", ""};
    for (const std::string &bytes : inputs) {
        ReadFailure failure;
        std::optional<Workbook> workbook = Workbook::open(bytes, SheetFormat::Xlsx, failure);
        std::optional<ReadFailure> read;
        if (workbook)
            test::all_rows(*workbook, 0, &read);
        ASSERT_TRUE(!workbook || read);
        const Text reason = workbook ? read->reason : failure.reason;
        EXPECT_TRUE(reason.starts_with(texts::kNotWorkbook) || reason.starts_with(texts::kPartDamaged))
            << gbk_to_utf8(reason);
    }
}

TEST(NumberText, ExponentFormsOfWholeNumbersAreWrittenOut)
{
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
    EXPECT_EQ(parse_cell_reference("B7")->column, 1u);
    EXPECT_EQ(parse_cell_reference("XFD1048576")->column, 16383u);
    EXPECT_EQ(parse_cell_reference("XFD1048576")->row, 1048576u);
    EXPECT_EQ(parse_cell_reference("C")->row, 0u);
    EXPECT_FALSE(parse_cell_reference("7B").has_value());
    EXPECT_FALSE(parse_cell_reference("$A$1").has_value());
    EXPECT_EQ(column_letters(0), "A");
    EXPECT_EQ(column_letters(27), "AB");
    EXPECT_EQ(column_letters(16383), "XFD");
}

} // namespace
} // namespace lorvane::sheets
