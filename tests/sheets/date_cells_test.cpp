// Dates of an order list: found by their cells' number formats, given back as dates in a
// workbook (read back by openpyxl) and as calendar texts in a CSV file.
#include <gtest/gtest.h>

#include <sstream>

#include "sheets/date_cells.h"
#include "sheets/made_workbooks.h"
#include "sheets/result_tables.h"
#include "support/test_paths.h"

namespace lorvane::sheets {
namespace {

TEST(DateFormats, DateTokensCountOutsideQuotesBracketsAndEscapes)
{
    // Date and time letters count only outside quoted text, brackets and backslash escapes, and
    // not after _ or *, so the d in 0" days" or [Red] makes no date, while the locale bracket does
    // not hide the yyyy after it.
    const std::pair<const char *, bool> codes[] = {
        {"yyyy-mm-dd", true},
        {"m/d/yy h:mm", true},
        {"[$-804]yyyy\"年\"m\"月\"d\"日\"", true},
        {"[h]:mm:ss", true}, // elapsed time: still a time
        {"hh\"时\"", true},
        {"General", false},
        {"0.00", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"0\" days\"", false},
        {"\"¥\"#,##0.00;[Red]-0.00", false},
        {"0.0\\m", false}, // an escaped m is a letter
        {"_m0*d", false},  // width and fill characters
        {"[Color10]0", false},
        {"@", false},
    };
    for (const auto &[code, date] : codes)
        EXPECT_EQ(is_date_format_code(code), date) << code;
    // Among the built-in IDs checked, 14 to 22, 27 to 36, 45 to 47 and 50 to 58 are dates, and the
    // IDs checked just outside those runs are not.
    const std::pair<std::uint32_t, bool> ids[] = {{0, false},  {2, false},  {13, false}, {14, true},  {22, true},
                                                  {23, false}, {27, true},  {36, true},  {37, false}, {45, true},
                                                  {47, true},  {49, false}, {50, true},  {58, true},  {59, false}};
    for (const auto &[id, date] : ids)
        EXPECT_EQ(is_date_format_id(id), date) << id;
}

TEST(DateFormats, SerialsReadAsExcelShowsThem)
{
    struct Case {
        const char *stored;
        DateSystem system;
        std::optional<std::string> text;
    };
    // In the 1900 system, serial 60 is the extra February day, so 61 is 1 March; the fraction is
    // the time, and 0.78125 × 24 = 18.75 gives 18:45:00. 36525.99999999 is 86399.99914 seconds
    // into its day and rounds to the next midnight. Serials past 9999-12-31, negative ones and
    // non-numbers give no time; in the 1904 system, serial 1 is 1904-01-02.
    const Case cases[] = {
        {"1", DateSystem::From1900, "1900-01-01"},
        {"59", DateSystem::From1900, "1900-02-28"},
        {"60", DateSystem::From1900, "1900-02-29"}, // the day Excel counts and the calendar lacks
        {"61", DateSystem::From1900, "1900-03-01"},
        {"45488", DateSystem::From1900, "2024-07-15"},
        {"45488.39589120371", DateSystem::From1900, "2024-07-15 09:30:05"},
        {"36525.99999999", DateSystem::From1900, "2000-01-01"}, // rounded to the second, into the next day
        {"0.78125", DateSystem::From1900, "18:45:00"},
        {"1.157407407407407e-05", DateSystem::From1900, "00:00:01"},
        {"2958465", DateSystem::From1900, "9999-12-31"},
        {"2958466", DateSystem::From1900, std::nullopt},
        {"-1", DateSystem::From1900, std::nullopt},
        {"x", DateSystem::From1900, std::nullopt},
        {"1", DateSystem::From1904, "1904-01-02"},
        {"44026", DateSystem::From1904, "2024-07-15"},
        {"2957003", DateSystem::From1904, "9999-12-31"},
        {"2957004", DateSystem::From1904, std::nullopt},
    };
    for (const Case &c : cases) {
        // In these cases calendar_text gives a date alone at midnight, a time alone for serials
        // below 1, and otherwise both.
        const std::optional<CalendarTime> time = calendar_time(c.stored, c.system);
        EXPECT_EQ(time ? std::optional(calendar_text(*time)) : std::nullopt, c.text) << c.stored;
    }
    // serial_from_1900 adds the 1462 days between the systems' starts, so 44026 + 1462 = 45488;
    // the time-only 0.5 is not shifted.
    EXPECT_EQ(serial_from_1900("44026", DateSystem::From1904), 45488);
    EXPECT_EQ(serial_from_1900("0.5", DateSystem::From1904), 0.5);
}

class DatedOrderList : public test::MadeWorkbooks {
protected:
    // openpyxl's lines of a workbook's cells without their number formats.
    static std::vector<std::string> values_of(const std::filesystem::path &workbook)
    {
        std::vector<std::string> values;
        std::istringstream dump(test::openpyxl_cells(workbook));
        for (std::string line; std::getline(dump, line);) {
            // The loop moves from the first tab to the fourth and the line is cut there, keeping
            // four fields as in the A3 line built below; a line with fewer tabs is kept whole.
            std::size_t tab = line.find('\t');
            for (int i = 0; i < 3 && tab != std::string::npos; ++i)
                tab = line.find('\t', tab + 1);
            values.push_back(line.substr(0, tab));
        }
        return values;
    }
};

TEST_F(DatedOrderList, DatesAreFoundByTheirFormatsAndTheirStoredValuesKept)
{
    for (const char *name : {"dates.xlsx", "dates_1904.xlsx"}) {
        SCOPED_TRACE(name);
        const DateSystem system = std::string(name) == "dates.xlsx" ? DateSystem::From1900 : DateSystem::From1904;
        const Workbook workbook = open(name);
        std::map<std::string, std::pair<std::string, DateSystem>> cells;
        // Cells are keyed A1-style with one letter, which holds because the sheet's columns run
        // from A to H; the callback returns true for every row.
        ASSERT_FALSE(workbook.read_rows(0, [&cells](const SheetRow &row) {
            for (const Cell &cell : row.cells)
                cells[std::string(1, static_cast<char>('A' + cell.column)) + std::to_string(row.number)] = {
                    std::string(cell.text), cell.date};
            return true;
        }));
        // 1904 serials are 1462 lower than 1900 ones, so B2 in either book lands on 45488.
        const double shift = system == DateSystem::From1904 ? 1462 : 0;
        EXPECT_EQ(cells.at("A2"), std::pair(std::string("9787111213826"), DateSystem::None)); // text
        EXPECT_EQ(cells.at("A3"), std::pair(std::string("9787111407010"), system));           // its digits
        EXPECT_EQ(std::stod(cells.at("B2").first) + shift, 45488);
        EXPECT_EQ(cells.at("B2").second, system);
        // Columns C to E hold dates or times and F to H plain numbers, in both rows.
        for (const char *date : {"C2", "D2", "E2", "B3", "C3", "D3", "E3"})
            EXPECT_EQ(cells.at(date).second, system) << date;
        for (const char *number : {"F2", "G2", "H2", "F3", "G3", "H3"})
            EXPECT_EQ(cells.at(number).second, DateSystem::None) << number;
    }
}

TEST_F(DatedOrderList, GivenBackTheDatesStayDatesAndTheIsbnItsValue)
{
    test::TemporaryFolder folder;
    for (const char *name : {"dates.xlsx", "dates_1904.xlsx"}) {
        SCOPED_TRACE(name);
        const Workbook workbook = open(name);
        const SheetChoice choice{0, 0, 1};
        const std::vector<SheetRowLink> links;
        ReadFailure failure;
        const std::optional<OrderListTable> table = order_list_table(
            workbook, choice, links, {}, [](RowId, std::vector<std::string> &) { return false; }, failure);
        ASSERT_TRUE(table);
        std::optional<ReadFailure> written;
        // The same table is written both as a workbook and as CSV; written would hold a failure
        // from either.
        ASSERT_TRUE(write_xlsx_table(folder / "back.xlsx", table->layout, table->rows, written));
        ASSERT_TRUE(write_csv_table(folder / "back.csv", table->layout, table->rows, written));

        // openpyxl reads the same dates, times and numbers from both; the ISBN stored as a number
        // (which openpyxl cannot take for a date) comes back as its digits in text.
        std::vector<std::string> expected = values_of(file(name));
        // Only the A3 line changes: its number becomes the text type s with the same digits.
        for (std::string &line : expected) {
            if (line.find("\tA3\t") != std::string::npos)
                line = "到货\tA3\ts\t9787111407010";
        }
        EXPECT_EQ(values_of(folder / "back.xlsx"), expected);
        // The CSV starts with a UTF-8 byte order mark, ends lines with CR LF and writes dates as
        // calendar texts; only B3 differs between the two books.
        EXPECT_EQ(test::read_file_bytes(folder / "back.csv"),
                  "\xEF\xBB\xBFISBN,出版日期,到货时间,中文日期,时刻,定价,天数,年份\r\n"
                  "9787111213826,2024-07-15,2024-07-15 09:30:05,2023-01-31,18:45:00,59,7,2024\r\n"
                  "9787111407010," +
                      std::string(name == std::string("dates.xlsx") ? "1900-02-28" : "1904-01-02") +
                      ",1999-12-31 23:59:59,2000-02-29,00:00:01,128.5,30,1999\r\n");
    }
}

} // namespace
} // namespace lorvane::sheets
