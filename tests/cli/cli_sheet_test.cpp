// lorvane-cli with order lists: a workbook or CSV file as the input, the run's rows as --xlsx and
// --csv, and the order list given back with its own columns.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_folder.h"
#include "counting_service.h"
#include "service/demo_data.h"
#include "sheets/other_programs.h"
#include "sheets/zip_archive.h"
#include "support/running_service.h"
#include "text/encoding.h"

namespace lorvane {
namespace {

// The fields of a tab-separated line.
std::vector<std::string> fields_of(const std::string &line)
{
    // Splits at every tab, and the last field runs to the end, so "a\t" gives "a" and "", and an
    // empty line gives one empty field.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The lines of openpyxl's dump as cell → "type value" (the sheet name left out).
std::map<std::string, std::string> cells_of(const std::string &dump)
{
    // Fields 1, 2 and 3 are the cell, the type letter and the value, so "S\tA1\ts\tx" gives A1 =
    // "s x"; a line with fewer than four fields throws from at.
    std::map<std::string, std::string> cells;
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = dump.find('\n', start);
        const std::vector<std::string> f = fields_of(dump.substr(start, end - start));
        cells[f.at(1)] = f.at(2) + " " + f.at(3);
        start = end + 1;
    }
    return cells;
}

class CliSheet : public test::CliFolder {
protected:
    // Two ISBNs that catalogue 1 holds and one that no catalogue holds.
    std::string hit = service::demo_data().in_first[0];
    std::string number_hit = service::demo_data().in_first[1];
    std::string miss = service::demo_data().in_none[0];
};

// The workbook given back must hold every original cell, plus eight result columns on the three
// rows that have an ISBN.
TEST_F(CliSheet, WorkbookInputIsLookedUpAndGivenBackWithEveryOriginalColumn)
{
    test::RunningService service;
    test::make_order_list(folder_ / "orders.xlsx", hit, number_hit, miss);
    const auto result = run({"lookup", "orders.xlsx", "--service", service.base_url(), "--xlsx", "back.xlsx", "--csv",
                             "rows.csv", "--details", "details.tsv"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // Standard error names the sheet, the ISBN column found, the header row and the row count.
    EXPECT_NE(result.err.find("'orders.xlsx', sheet 订单: ISBN column C, data below row 3, 3 rows"), std::string::npos)
        << result.err;

    // The details' texts are the sheets' texts.
    const std::string details = read("details.tsv");
    std::vector<std::vector<std::string>> rows;
    // Skips the header line of the details and splits each following CR LF line into fields.
    for (std::size_t start = details.find("\r\n") + 2; start < details.size();) {
        const std::size_t end = details.find("\r\n", start);
        rows.push_back(fields_of(details.substr(start, end - start)));
        start = end + 2;
    }
    ASSERT_EQ(rows.size(), 3u);
    // The first row must have a title, which the expected cells copy.
    ASSERT_FALSE(rows[0][6].empty());

    // Every cell: the order list's own, the titles on its header row, and the results of the
    // three rows with an ISBN with the texts of the details (a price in yuan as a number).
    std::map<std::string, std::string> expected = {
        {"A1", "s 征订目录"}, {"A3", "s 序号"}, {"B3", "s 书名"},          {"C3", "s ISBN"}, {"D3", "s 定价"},
        {"A4", "n 1"},        {"B4", "s 甲书"}, {"C4", "s " + hit},        {"D4", "n 20.5"}, // numbers stay numbers
        {"A5", "n 2"},        {"B5", "s 乙书"}, {"C5", "s " + number_hit}, // a number ISBN comes back as text
        {"D5", "n 30"},       {"A6", "n 3"},    {"B6", "s 赠品"},          {"D6", "n 0"}, // no ISBN: no results
        {"A7", "n 4"},        {"B7", "s 丙书"}, {"C7", "s " + miss},       {"D7", "n 12"},
    };
    // Result columns E to L, each with its title on row 3.
    const char *titles[] = {"结果", "商品名称", "出版社/日期", "定价", "失败原因", "ISBN校验", "查询来源", "记录说明"};
    // details: number, ISBN, verdict, lx, failure, note, title, publisher/date, price, source, records
    const int fields[] = {2, 6, 7, 8, 4, 5, -1, 10};
    // Detail row and the sheet row it belongs to; sheet row 6 has no ISBN and gets no results.
    const std::pair<int, std::string> result_rows[] = {{0, "4"}, {1, "5"}, {2, "7"}};
    for (int c = 0; c < 8; ++c) {
        const std::string column(1, static_cast<char>('E' + c));
        expected[column + "3"] = std::string("s ") + titles[c];
        for (const auto &[row, sheet_row] : result_rows) {
            std::string text = fields[c] < 0 ? (rows[row][3] == "1" ? "采访库" : "") : rows[row][fields[c]];
            // An empty text leaves no cell at all.
            if (text.empty())
                continue;
            // Prices arrive as numbers: "CNY30.00" gives "n 30", while "CNY20.5" keeps its written
            // digits as "n 20.5".
            if (c == 3 && text.starts_with("CNY")) {
                const double amount = std::stod(text.substr(3));
                const auto whole = static_cast<long long>(amount);
                text = "n " + (amount == static_cast<double>(whole) ? std::to_string(whole) : text.substr(3));
            } else {
                text = "s " + text;
            }
            expected[column + sheet_row] = text;
        }
    }
    // The whole cell map is compared, so any extra or missing cell fails.
    EXPECT_EQ(cells_of(test::openpyxl_cells(folder_ / "back.xlsx")), expected);
    EXPECT_EQ(expected.at("E4"), "s 命中");
    EXPECT_EQ(expected.at("E7"), "s 未命中");

    // The CSV holds the run's rows with the same texts.
    const std::string csv = read("rows.csv");
    // A UTF-8 byte order mark, then the header, with lines ending in CR LF.
    EXPECT_TRUE(
        csv.starts_with("\xEF\xBB\xBF序号,ISBN,结果,商品名称,出版社/日期,定价,失败原因,ISBN校验,查询来源,记录说明\r\n"))
        << csv;
    EXPECT_NE(csv.find("\r\n2," + number_hit + ",命中,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n3," + miss + ",未命中,"), std::string::npos) << csv;
}

// A GBK CSV with semicolons, a quoted field holding a semicolon and the ISBN column picked by
// title; the report goes through gbk_to_utf8 before the comparison.
TEST_F(CliSheet, CsvInputInGbkWithSemicolonsAndAColumnByTitle)
{
    test::RunningService service;
    write_file("list.csv", utf8_to_gbk("书名;编号;国际标准书号\r\n\"甲;书\";7;" + hit + "\r\n乙;8;" + miss + "\r\n"));
    const auto result = run({"lookup", "list.csv", "--service", service.base_url(), "--column", "国际标准书号",
                             "--report", "report.txt", "--xlsx", "rows.xlsx"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(gbk_to_utf8(read("report.txt")), "1\t" + hit + "\t命中\t1\r\n2\t" + miss + "\t未命中\t1\r\n");
    // With a text input the workbook holds the run's rows: headers in row 1, the first ISBN at B2,
    // the second verdict at C3.
    const std::map<std::string, std::string> cells = cells_of(test::openpyxl_cells(folder_ / "rows.xlsx"));
    EXPECT_EQ(cells.at("A1"), "s 序号");
    EXPECT_EQ(cells.at("B2"), "s " + hit);
    EXPECT_EQ(cells.at("C3"), "s 未命中");
}

// Both workbooks from make_workbooks must give the same typed cells: dates and times stay "d",
// numbers "n", ISBNs text, and the first result title lands at I1.
TEST_F(CliSheet, DatesOfTheOrderListStayDatesInTheWorkbookGivenBack)
{
    test::RunningService service;
    test::make_workbooks(folder_.path());
    for (const char *input : {"dates.xlsx", "dates_1904.xlsx"}) {
        const auto result = run({"lookup", input, "--service", service.base_url(), "--xlsx", "back.xlsx"});
        ASSERT_EQ(result.exit_status, 0) << result.err;
        const std::map<std::string, std::string> cells = cells_of(test::openpyxl_cells(folder_ / "back.xlsx"));
        const std::pair<const char *, const char *> expected[] = {
            {"A2", "s 9787111213826"},
            {"A3", "s 9787111407010"}, // the ISBNs as stored, as text
            {"B2", "d 2024-07-15 00:00:00"},
            {"C2", "d 2024-07-15 09:30:05"},
            {"D2", "d 2023-01-31 00:00:00"},
            {"E2", "d 18:45:00"},
            {"C3", "d 1999-12-31 23:59:59"},
            {"F2", "n 59"},
            {"H2", "n 2024"},
            {"I1", "s 结果"},
        };
        for (const auto &[cell, value] : expected)
            EXPECT_EQ(cells.at(cell), value) << input << " " << cell;
    }
}

// For each input, a clean run sets the lookup count, and a run killed at its 3 s limit keeps part
// of the list in the store. The resumed run must make one lookup fewer than the clean run and give
// back the same report and workbook.
TEST_F(CliSheet, AKeptRunOfAnOrderListResumedAfterAKillGivesEveryRowBack)
{
    const std::string csv = "序号,书名,ISBN,定价\r\n1,甲书," + hit + ",20.5\r\n2,乙书," + number_hit +
                            ",30\r\n3,赠品,,0\r\n4,丙书," + miss + ",12\r\n";
    test::make_order_list(folder_ / "orders.xlsx", hit, number_hit, miss);
    write_file("orders.csv", csv);
    for (const char *input : {"orders.xlsx", "orders.csv"}) {
        SCOPED_TRACE(input);
        // Four threads, the store kept.sqlite3, and outputs named after the run.
        const auto lookup = [&](const std::string &url, const std::string &name, int timeout_seconds) {
            return run({"lookup", input, "--service", url, "--threads", "4", "--store", "kept.sqlite3", "--xlsx",
                        name + ".xlsx", "--report", name + "-report.txt"},
                       timeout_seconds);
        };
        std::size_t uninterrupted = 0;
        {
            test::CountingService service;
            const auto clean = lookup(service.url(), "clean", 120);
            ASSERT_EQ(clean.exit_status, 0) << clean.err;
            uninterrupted = service.lookups();
        }
        // The clean run's store is removed so the killed run starts from nothing.
        std::filesystem::remove(folder_ / "kept.sqlite3");
        {
            // Killed (SIGKILL at the time limit) while the lookups after the first are held.
            test::CountingService service(1);
            // The time limit kills the run, and run_process leaves exit_status at -1.
            EXPECT_EQ(lookup(service.url(), "killed", 3).exit_status, -1);
            // Lets the held lookups go before the service is destroyed.
            service.release();
        }
        // The killed run wrote no workbook.
        EXPECT_FALSE(exists("killed.xlsx"));
        test::CountingService service;
        const auto resumed = lookup(service.url(), "resumed", 120);
        ASSERT_EQ(resumed.exit_status, 0) << resumed.err;
        // The resumed run reports how many rows it still had to do.
        EXPECT_NE(resumed.err.find("resuming the kept list: 2 of 3 rows"), std::string::npos) << resumed.err;
        EXPECT_EQ(service.lookups(), uninterrupted - 1);
        EXPECT_EQ(read("resumed-report.txt"), read("clean-report.txt"));

        // The order list given back whole: every row of the sheet with its own cells, each with
        // the results of its ISBN (a CSV input gives the run's rows).
        const std::map<std::string, std::string> back = cells_of(test::openpyxl_cells(folder_ / "resumed.xlsx"));
        EXPECT_EQ(back, cells_of(test::openpyxl_cells(folder_ / "clean.xlsx")));
        const bool workbook = std::string(input) == "orders.xlsx";
        // The workbook input keeps its own layout, while a CSV input gives the run's rows, so each
        // cell's place depends on the input.
        const std::pair<const char *, std::string> cells[] = {
            {workbook ? "A1" : "A1", workbook ? "s 征订目录" : "s 序号"},
            {workbook ? "C4" : "B2", "s " + hit},
            {workbook ? "E4" : "C2", "s 命中"},
            {workbook ? "C5" : "B3", "s " + number_hit},
            {workbook ? "E5" : "C3", "s 命中"},
            {workbook ? "B6" : "B4", workbook ? "s 赠品" : "s " + miss},
            {workbook ? "E7" : "C4", "s 未命中"},
        };
        for (const auto &[cell, value] : cells)
            EXPECT_EQ(back.count(cell) ? back.at(cell) : "(none)", value) << cell;
        // Cleared so the next input starts with no kept store and no old workbooks.
        for (const char *name : {"kept.sqlite3", "clean.xlsx", "resumed.xlsx"})
            std::filesystem::remove(folder_ / name);
    }
}

TEST_F(CliSheet, RefusedInputsSayWhyAndWriteNothing)
{
    test::make_workbooks(folder_.path());
    // The first 2000 bytes of orders.xlsx as a damaged workbook.
    write_file("damaged.xlsx", read("orders.xlsx").substr(0, 2000));
    struct Case {
        std::vector<std::string> arguments;
        const char *said;
    };
    const Case cases[] = {
        {{"damaged.xlsx"}, "cannot read 'damaged.xlsx': 这个文件不是Excel工作簿（.xlsx），或者已经损坏"},
        {{"bomb.xlsx"}, "cannot read 'bomb.xlsx': 工作簿解压后过大（疑似压缩炸弹）：xl/worksheets/sheet1.xml"},
        {{"huge.xlsx"}, "cannot read 'huge.xlsx': 文件过大（超过512MB）"},
        {{"string_index_outside.xlsx", "--column", "1"}, "共享字符串编号超出范围，单元格 A2"},
        {{"orders.xlsx", "--sheet", "其他"}, "'orders.xlsx' has no sheet named '其他' (its sheets: 征订目录, 补订)"},
        {{"orders.xlsx", "--column", "出版日期"}, "'orders.xlsx' has no column '出版日期'"},
        {{"in.txt", "--sheet", "补订"}, "--sheet applies to an .xlsx input file only"},
    };
    write_input({hit});
    // Sparse: far beyond what may be read whole, and nothing written to the disk.
    write_file("huge.xlsx", "PK");
    // 2 << 40 bytes, i.e. 2 TiB.
    std::filesystem::resize_file(folder_ / "huge.xlsx", std::uintmax_t{2} << 40);
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"lookup"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Every case gets the same service address and the same outputs.
        for (const char *option : {"--service", "http://127.0.0.1:9", "--xlsx", "out.xlsx", "--report", "report.txt"})
            arguments.push_back(option);
        const auto result = run(arguments);
        EXPECT_EQ(result.exit_status, 1) << c.arguments[0];
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_FALSE(exists("out.xlsx"));
        EXPECT_FALSE(exists("report.txt"));
    }
}

// The workbook's creation time (and with it its bytes) follows SOURCE_DATE_EPOCH when it holds a
// number of seconds; anything else leaves the present.
TEST_F(CliSheet, SourceDateEpochFixesTheWorkbooksCreationTime)
{
    // The variable set with setenv reaches each child; 1700000000 must show up as the fixed
    // creation time and make both runs byte for byte equal.
    test::RunningService service;
    write_input({hit, miss});
    const std::string fixed = "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2023-11-14T22:13:20Z</dcterms:created>";
    struct Case {
        const char *value;
        bool fixes;
    };
    // A value with a suffix and a negative value must both leave the present time.
    for (const Case c : {Case{"1700000000", true}, Case{"1700000000s", false}, Case{"-5", false}}) {
        SCOPED_TRACE(c.value);
        ::setenv("SOURCE_DATE_EPOCH", c.value, 1);
        const auto first = run({"lookup", "in.txt", "--service", service.base_url(), "--xlsx", "a.xlsx"});
        const auto second = run({"lookup", "in.txt", "--service", service.base_url(), "--xlsx", "b.xlsx"});
        ::unsetenv("SOURCE_DATE_EPOCH");
        ASSERT_EQ(first.exit_status, 0) << first.err;
        ASSERT_EQ(second.exit_status, 0) << second.err;

        const std::string bytes = read("a.xlsx");
        sheets::ReadFailure failure;
        const std::optional<sheets::ZipArchive> archive = sheets::ZipArchive::open(bytes, failure);
        ASSERT_TRUE(archive.has_value());
        std::string core;
        // Reads docProps/core.xml with a limit of 1 << 20 bytes, appending each piece; the
        // assertion expects read_part to return false.
        ASSERT_FALSE(archive->read_part("docProps/core.xml", 1 << 20, [&core](std::string_view piece) {
            core += piece;
            return true;
        }));
        EXPECT_EQ(core.find(fixed) != std::string::npos, c.fixes) << core;
        if (c.fixes) {
            // Only with a fixed time are two runs' files the same byte for byte.
            EXPECT_TRUE(bytes == read("b.xlsx")); // (not printed: the files are binary)
        }
    }
}

} // namespace
} // namespace lorvane
