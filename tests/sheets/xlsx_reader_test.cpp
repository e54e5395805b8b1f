/*
 * Tests the xlsx reader on the workbooks MadeWorkbooks opens. It covers stored values and sheet
 * row numbers from an openpyxl order list, the cell types of other writers, refusals for files
 * past the reader's bounds, and damaged or non-xlsx bytes. Each failure is checked by how its
 * reason text starts.
 */
#include <gtest/gtest.h>

#include "sheets/made_workbooks.h"
#include "sheets/sheet_rows.h"
#include "sheets/sheet_texts.h"
#include "sheets/workbook.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::sheets {
namespace {

class XlsxReader : public test::MadeWorkbooks {
protected:
    // Gives the first failure reason it meets: the open failure if the file does not open,
    // otherwise the read failure of the first sheet that fails. It returns an empty Text when
    // every sheet reads.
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
    // These are the sheet's own row numbers, not counts of returned rows, so the gaps at 2 and 7
    // stay visible.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(rows.at(1).size(), 1u);
    EXPECT_EQ(rows.at(1).at(0), "2026年春季征订目录");
    EXPECT_EQ(rows.at(3).at(2), "国际标准书号");
    EXPECT_EQ(rows.at(4).at(2), "9787111213826"); // text
    EXPECT_EQ(rows.at(5).at(2), "9787111407010"); // a number: its digits, no exponent
    EXPECT_EQ(rows.at(6).at(2), "020161622X");
    EXPECT_EQ(rows.at(5).at(5), "128.5");
    EXPECT_EQ(rows.at(4).at(5), "59");
    // Row 8 is present but has nothing in column 2.
    EXPECT_FALSE(rows.at(8).contains(2));
    EXPECT_EQ(rows.at(10).at(1), "合计");
    const test::Rows second = test::all_rows(workbook, 1);
    EXPECT_EQ(second.at(2).at(0), "978-7-5327-5214-0");
    EXPECT_EQ(workbook.sheet_index("补订"), 1u);
    EXPECT_FALSE(workbook.sheet_index("其他").has_value());
}

TEST_F(XlsxReader, CellTypesOfOtherWritersAreTheirStoredTexts)
{
    const test::Rows rows = test::all_rows(open("exponent.xlsx"), 0);
    EXPECT_EQ(rows.at(1).at(0), "9787111213826");
    // Boolean and error cells give their stored text, not a converted value.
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
    // Each reason must start with a fixed text and contain the case's detail, such as the zip part
    // name or a cell reference. For too many rows the detail is empty, which find always matches.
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

TEST_F(XlsxReader, DamagedAndForeignFilesAreNoWorkbooks)
{
    const std::string whole = test::read_file_bytes(file("orders.xlsx"));
    // The sheet's compressed bytes damaged (right after its name in its local header).
    std::string flipped = whole;
    const std::size_t sheet = whole.find("xl/worksheets/sheet1.xml");
    ASSERT_NE(sheet, std::string::npos);
    // Flipping 64 bytes damages the sheet's compressed data but not the archive's directory. The
    // workbook may therefore still open and fail only when its rows are read.
    for (std::size_t i = sheet + 40; i < sheet + 104; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    // Four inputs: a file cut in half, the damaged sheet, CSV text and no bytes at all.
    const std::string inputs[] = {whole.substr(0, whole.size() / 2), flipped, "ISBN\r\n9787111213826\r\n", ""};
    for (const std::string &bytes : inputs) {
        ReadFailure failure;
        std::optional<Workbook> workbook = Workbook::open(bytes, SheetFormat::Xlsx, failure);
        std::optional<ReadFailure> read;
        if (workbook)
            test::all_rows(*workbook, 0, &read);
        // Each input must fail either when opening or while reading the first sheet.
        ASSERT_TRUE(!workbook || read);
        const Text reason = workbook ? read->reason : failure.reason;
        EXPECT_TRUE(reason.starts_with(texts::kNotWorkbook) || reason.starts_with(texts::kPartDamaged))
            << gbk_to_utf8(reason);
    }
}

} // namespace
} // namespace lorvane::sheets
