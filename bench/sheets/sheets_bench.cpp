// An order list of 100,000 rows (ISBN among 8 columns, as a vendor's workbook has them, strings
// in the shared table as Excel writes them): imported from the workbook against the same ISBNs
// imported from a text file; the import's peak memory beyond the list it leaves; and the run's
// rows exported as a workbook against the same rows as CSV.
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <xlsxwriter.h>

#include "../worklist/bench_folder.h"
#include "../worklist/paired.h"
#include "sheets/isbn_column.h"
#include "sheets/sheet_import.h"
#include "sheets/table_output.h"
#include "sheets/workbook.h"
#include "support/figure.h"
#include "worklist/import.h"

using namespace lorvane;

namespace {

// Both the workbook and the text file hold this many ISBNs, and the import count is checked
// against it.
constexpr int kRows = 100'000;

// For n = 1 the digits are "978750000001", the weighted sum with weights 1,3,1,3 and so on is 67,
// and the check digit is 3, giving "9787500000013".
std::string isbn_of(int n)
{
    // "97875" + n (7 digits) + its check digit, as the demo service's books.
    std::string digits = "97875" + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n);
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns a remainder of 0 into the check digit 0 rather than 10.
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Row 0 holds the eight headings and rows 1 to kRows the books, so the ISBNs stand as strings in
// column 2 under a header, which the import has to find itself.
void write_order_list(const std::filesystem::path &path)
{
    lxw_workbook *book = workbook_new(path.c_str());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "征订目录");
    const char *titles[] = {"序号", "书名", "ISBN", "作者", "出版社", "定价", "数量", "备注"};
    for (lxw_col_t c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, c, titles[c], nullptr);
    const char *publishers[] = {"机械工业出版社", "人民文学出版社", "商务印书馆", "中华书局"};
    for (int n = 1; n <= kRows; ++n) {
        const auto row = static_cast<lxw_row_t>(n);
        worksheet_write_number(sheet, row, 0, n, nullptr);
        worksheet_write_string(sheet, row, 1, ("书名第" + std::to_string(n) + "种").c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, isbn_of(n).c_str(), nullptr);
        worksheet_write_string(sheet, row, 3, ("作者" + std::to_string(n % 5000)).c_str(), nullptr);
        worksheet_write_string(sheet, row, 4, publishers[n % 4], nullptr);
        // The price runs from 20.5 to 99.5, for example 21.5 for n = 1.
        worksheet_write_number(sheet, row, 5, 20 + n % 80 + 0.5, nullptr);
        worksheet_write_number(sheet, row, 6, 1 + n % 3, nullptr);
        // Only every tenth row fills the last column, so that column is sparse.
        if (n % 10 == 0)
            worksheet_write_string(sheet, row, 7, "精装", nullptr);
    }
    workbook_close(book);
}

// The whole import of the workbook's ISBN column, as the window's import does it.
std::size_t import_workbook(ResultList &list, const std::filesystem::path &path)
{
    // The path is: open the container, guess the ISBN column on sheet 0, collect the ISBNs under
    // that column below its header row, then import them into the list. The result is the number
    // of rows imported.
    sheets::ReadFailure failure;
    std::optional<sheets::Workbook> workbook = sheets::Workbook::open_file(path, failure);
    const auto guess = sheets::find_isbn_column(*workbook, 0, failure);
    auto isbns = sheets::collect_isbns(*workbook, {0, *guess->column, guess->header_row}, failure);
    return sheets::import_isbns(list, std::move(*isbns)).size();
}

// The run's rows of the command line's table: ten columns.
sheets::TableRows run_rows()
{
    // The table is produced on demand, so no 100,000-row copy exists: one array of texts and one
    // cell vector are refilled for every row before it is handed to the sink. Column 2 marks 6
    // rows in every 10 as hits.
    return [](const sheets::RowVisitor &sink) -> std::optional<sheets::ReadFailure> {
        std::array<std::string, 10> texts;
        std::vector<sheets::Cell> cells(10);
        for (int n = 1; n <= kRows; ++n) {
            texts = {std::to_string(n),
                     isbn_of(n),
                     n % 10 < 6 ? "命中" : "未命中",
                     "书名第" + std::to_string(n) + "种 / 作者" + std::to_string(n % 5000),
                     "北京 : 中华书局, 2020",
                     "CNY" + std::to_string(20 + n % 80) + ".00",
                     "",
                     "",
                     "采访库",
                     ""};
            for (std::uint32_t c = 0; c < 10; ++c)
                cells[c] = {c, texts[c]};
            sink(sheets::SheetRow{static_cast<std::uint32_t>(n), cells});
        }
        // Returning no failure tells the writer that every row was delivered.
        return std::nullopt;
    };
}

} // namespace

int main()
{
    bench::BenchFolder folder;
    const std::filesystem::path workbook = folder / "orders.xlsx";
    const std::filesystem::path text = folder / "orders.txt";
    write_order_list(workbook);
    {
        // The text file holds the same ISBNs, one per CRLF-terminated line, written in one go.
        std::string lines;
        for (int n = 1; n <= kRows; ++n)
            lines += isbn_of(n) + "\r\n";
        std::ofstream(text, std::ios::binary) << lines;
    }

    // Memory first, on a fresh heap: the peak while importing, less what the list keeps.
    double peak_mb = 0;
    {
        // Trimming the heap first and resetting the peak means the peak covers only this import;
        // peak less the trimmed size with the list still alive is what the import held only for a
        // while, for example 120 MB less 80 MB gives 40 MB.
        malloc_trim(0);
        const long long before = bench::resident_bytes();
        bench::reset_peak_resident();
        auto list = std::make_unique<ResultList>();
        // A row count other than kRows ends the run with exit code 1 before any timing.
        if (import_workbook(*list, workbook) != kRows) {
            std::fprintf(stderr, "the workbook gave %zu rows\n", list->size());
            return 1;
        }
        const long long peak = bench::peak_resident_bytes();
        malloc_trim(0);
        const long long with_list = bench::resident_bytes();
        peak_mb = static_cast<double>(peak - with_list) / (1024.0 * 1024.0);
        std::printf("resident before %.1f MB, peak %.1f MB, with the list %.1f MB\n", before / 1048576.0,
                    peak / 1048576.0, with_list / 1048576.0);
    }

    ResultList list;
    // The file chooser is answered with the text file, without a dialog.
    const ChooseFile choose = [&text](const FileDialogRequest &) { return std::optional(text); };
    // Counts from the timed imports go into sink, and sink % 10 is printed, so their results reach
    // the output.
    std::size_t sink = 0;
    const bench::PairedTimes import = bench::best_of_paired(
        [&] { return bench::seconds_of([&] { sink += import_workbook(list, workbook); }); },
        [&] { return bench::seconds_of([&] { sink += import_isbn_file(list, choose).rows; }); }, 5);
    std::printf("workbook import %.1f ms, text import %.1f ms (%zu)\n", import.ours * 1e3, import.baseline * 1e3,
                sink % 10);

    sheets::TableLayout layout;
    layout.kinds = {sheets::ColumnKind::Text, sheets::ColumnKind::Isbn, sheets::ColumnKind::Text,
                    sheets::ColumnKind::Text, sheets::ColumnKind::Text, sheets::ColumnKind::Price};
    std::optional<sheets::ReadFailure> export_failure;
    const bench::PairedTimes exported = bench::best_of_paired(
        [&] {
            return bench::seconds_of(
                [&] { write_xlsx_table(folder / "out.xlsx", layout, run_rows(), export_failure); });
        },
        [&] {
            return bench::seconds_of([&] { write_csv_table(folder / "out.csv", layout, run_rows(), export_failure); });
        },
        3);
    std::printf("workbook export %.1f ms, CSV export %.1f ms\n", exported.ours * 1e3, exported.baseline * 1e3);

    // Where the workbook's import spends its time.
    {
        sheets::ReadFailure failure;
        std::optional<sheets::Workbook> opened;
        // Each stage is timed on its own, best of 3, and each uses what the stage before it left
        // in opened and guess.
        const double open = bench::best_seconds_of([&] { opened = sheets::Workbook::open_file(workbook, failure); }, 3);
        std::optional<sheets::ColumnGuess> guess;
        const double column = bench::best_seconds_of([&] { guess = sheets::find_isbn_column(*opened, 0, failure); }, 3);
        std::optional<sheets::SheetIsbns> isbns;
        const double rows = bench::best_seconds_of(
            [&] {
                isbns = sheets::collect_isbns(*opened, {0, *guess->column, guess->header_row}, failure);
            },
            3);
        // This stage is timed only once, because it moves the collected ISBNs out and cannot be
        // run again on them.
        const double into_list = bench::seconds_of([&] { sheets::import_isbns(list, std::move(*isbns)); });
        std::printf("of which: open (container, shared strings) %.1f ms, column %.1f ms, sheet rows %.1f ms, "
                    "into the list %.1f ms\n",
                    open * 1e3, column * 1e3, rows * 1e3, into_list * 1e3);
    }

    // The workbook import may take at most five times as long as the text import of the same
    // ISBNs.
    bench::print_figure("xlsx_import_vs_text_import", import.ratio(), "<=", 5);
    // The import's passing memory beyond the list it leaves must stay within 50 MB.
    bench::print_figure("xlsx_import_peak_mb", peak_mb, "<=", 50);
    // The workbook export may take at most four times as long as the CSV export of the same rows.
    bench::print_figure("xlsx_export_vs_csv_export", exported.ratio(), "<=", 4);
    return 0;
}
