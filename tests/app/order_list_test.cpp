// Order lists in the main window: workbooks written by openpyxl and a GBK CSV file imported
// through the 导入表格 dialog (another sheet and another column chosen on it), damaged workbooks
// refused with the list unchanged, and the list written as a workbook and as a CSV file, read
// back with openpyxl, an order list given back with its own columns and the results.
#include "app/export_table_dialog.h"
#include "app/list_table.h"
#include "app/sheet_import_dialog.h"
#include "cli/cli_process.h"
#include "service/demo_data.h"
#include "sheets/other_programs.h"
#include "sheets/sheet_texts.h"
#include "text/encoding.h"

#include "main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <sstream>

namespace lorvane::app::test {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;

const service::DemoData &demo()
{
    return service::demo_data();
}

// openpyxl's lines of a workbook ("sheet<TAB>cell<TAB>type<TAB>value[<TAB>format]") as a set.
std::set<std::string> cells_of(const std::filesystem::path &workbook)
{
    std::set<std::string> lines;
    std::istringstream text(lorvane::test::openpyxl_cells(workbook));
    for (std::string line; std::getline(text, line);)
        lines.insert(line);
    return lines;
}

class OrderLists : public MainWindowTest {
protected:
    // The order lists of make_order_lists.py: hits of the first catalogue, a miss, and two spare
    // ISBNs in the second sheet.
    void make_order_lists()
    {
        const lorvane::test::ProcessResult made = lorvane::test::run_process(
            "/usr/bin/python3",
            {lorvane::test::fixture("app/make_order_lists.py").string(), folder.path().string(), hit(), number_hit(),
             miss(), demo().in_first[2], demo().in_first[3]},
            folder.path().string());
        ASSERT_EQ(made.exit_status, 0) << made.err;
    }
    static std::string hit() { return demo().in_first[0]; }
    static std::string number_hit() { return demo().in_first[1]; }
    static std::string miss() { return demo().in_none[0]; }

    // The dialog once it shows a sheet read to the end of its preview.
    SheetImportDialog *ready_dialog()
    {
        const bool ready = wait_for(
            [this] {
                SheetImportDialog *dialog = handlers->sheet_import_dialog();
                return dialog != nullptr && dialog->isVisible() && dialog->import_button()->isEnabled();
            },
            10000);
        return ready ? handlers->sheet_import_dialog() : nullptr;
    }

    // "导入ISBN" of `file` up to the dialog, the question answered OK.
    SheetImportDialog *import_through_menu(const std::filesystem::path &file)
    {
        runtime().queue_answer(ui::kAnswerOk);
        runtime().queue_file_name(QString::fromStdString(file.string()));
        window->menu_action(MenuCommand::ImportIsbn)->trigger();
        return ready_dialog();
    }

    void wait_message(std::size_t count)
    {
        ASSERT_TRUE(wait_for([&] { return runtime().shown_messages().size() >= count; }, 20000));
        ASSERT_TRUE(wait_for([this] { return handlers->sheets_idle() && handlers->exports_idle(); }));
        window->model()->apply_pending_changes();
    }

    void run_all()
    {
        button("按钮_开始采集")->click();
        wait_runs_done();
    }

    // An export from its menu item to its message, the file dialog answered with `name`.
    std::filesystem::path export_list(MenuCommand command, const std::string &name)
    {
        const std::size_t told = runtime().shown_messages().size();
        runtime().queue_file_name(QString::fromStdString((folder / name).string()));
        window->menu_action(command)->trigger();
        if (ExportTableDialog *dialog = handlers->export_table_dialog())
            dialog->export_button()->click();
        wait_message(told + 1);
        return folder / name;
    }

    // The UTF-8 text of list cell (row, column).
    std::string text(std::size_t row, int column) const { return gbk_to_utf8(list->cell(row, column)); }
};

TEST_F(OrderLists, AWorkbookIsImportedThroughTheDialogOnAnotherSheetAndColumn)
{
    make_order_lists();
    open();
    import_lines({"9787500000006"});

    SheetImportDialog *dialog = import_through_menu(folder / "two_sheets.xlsx");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u("导入表格"));
    ASSERT_EQ(dialog->sheet_box()->count(), 2);
    EXPECT_EQ(dialog->sheet_box()->itemText(1), u("补订"));
    EXPECT_TRUE(dialog->sheet_box()->isEnabled());
    // The titles on row 3 name the column; the rows above them and the row without an ISBN are
    // left out.
    EXPECT_EQ(dialog->column_box()->currentText(), u("C  ISBN"));
    EXPECT_TRUE(dialog->header_box()->isChecked());
    EXPECT_TRUE(dialog->note_text().contains(u("标题在第3行"))) << dialog->note_text().toStdString();
    QTableWidget *preview = dialog->preview_table();
    ASSERT_EQ(preview->rowCount(), 7); // rows 1 and 3-8: row 2 is empty
    EXPECT_EQ(preview->verticalHeaderItem(1)->text(), u("3"));
    EXPECT_EQ(preview->item(3, 2)->text(), QString::fromStdString(number_hit()));
    const QColor left_out = preview->item(0, 0)->foreground().color();
    EXPECT_NE(preview->item(2, 1)->foreground().color(), left_out); // row 4: imported
    EXPECT_EQ(preview->item(4, 1)->foreground().color(), left_out); // row 6: no ISBN
    EXPECT_EQ(list->size(), 1u);                                    // nothing replaced yet

    // Cancel leaves the list as it was.
    dialog->reject();
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(handlers->order_list(), nullptr);

    dialog = import_through_menu(folder / "two_sheets.xlsx");
    ASSERT_NE(dialog, nullptr);
    dialog->sheet_box()->setFocus();
    QTest::keyClick(dialog->sheet_box(), Qt::Key_Down); // the user picks 补订
    ASSERT_TRUE(wait_for([&] { return dialog->chosen_sheet() == 1 && dialog->import_button()->isEnabled(); }));
    EXPECT_EQ(dialog->column_box()->currentText(), u("B  ISBN"));
    ASSERT_EQ(dialog->column_box()->count(), 3);
    EXPECT_EQ(dialog->column_box()->itemText(2), u("C  备用书号"));
    dialog->column_box()->setCurrentIndex(2);
    const std::size_t told = runtime().shown_messages().size();
    dialog->import_button()->click();
    wait_message(told + 1);
    EXPECT_EQ(last_message(), u("数据导入完毕!"));
    EXPECT_EQ(column_texts(column::kIsbn), (std::vector<Text>{demo().in_first[2], demo().in_first[3]}));
    EXPECT_EQ(column_texts(column::kNumber), (std::vector<Text>{"1", "2"}));
    const OrderListOrigin *origin = handlers->order_list();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->choice.sheet, 1u);
    EXPECT_EQ(origin->choice.column, 2u);
    ASSERT_EQ(origin->links.size(), 2u);
    EXPECT_EQ(origin->links[0].sheet_row, 2u);
    EXPECT_EQ(origin->links[1].sheet_row, 3u);
}

TEST_F(OrderLists, TheFirstSheetKeepsNumberIsbnsAsDigitsAndChecksThem)
{
    make_order_lists();
    open();
    SheetImportDialog *dialog = import_through_menu(folder / "two_sheets.xlsx");
    ASSERT_NE(dialog, nullptr);
    const std::size_t told = runtime().shown_messages().size();
    dialog->import_button()->click();
    wait_message(told + 1);
    EXPECT_EQ(column_texts(column::kIsbn),
              (std::vector<Text>{hit(), number_hit(), miss(), "9787111213827"})); // a number stays its digits
    EXPECT_TRUE(list->cell(0, column::kIsbnNote).empty());
    EXPECT_EQ(text(3, column::kIsbnNote), "校验位错误");
    EXPECT_GT(window->column_width(column::kIsbnNote), 0);
    const OrderListOrigin *origin = handlers->order_list();
    ASSERT_NE(origin, nullptr);
    std::vector<std::uint32_t> rows;
    for (const sheets::SheetRowLink &link : origin->links)
        rows.push_back(link.sheet_row);
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{4, 5, 7, 8}));

    // A text file imported afterwards has no order list behind it.
    import_lines({hit()});
    EXPECT_EQ(handlers->order_list(), nullptr);
}

TEST_F(OrderLists, AGbkCsvFileDroppedOnAListIsImportedAfterTheQuestion)
{
    open();
    import_lines({"9787500000006", "9787500000013"});
    const std::filesystem::path csv =
        write_file("订单.csv", utf8_to_gbk("书名,ISBN,定价\r\n\"甲书，上册\"," + hit() + ",20\r\n\"乙书\r\n(下册)\"," +
                                           miss() + ",30\r\n赠品,,0\r\n"));
    const std::size_t told = runtime().shown_messages().size();
    runtime().queue_answer(ui::kAnswerOk);
    drop({file_url(csv)});
    SheetImportDialog *dialog = ready_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(runtime().shown_messages().back().text, u("请确认重新导入ISBN？"));
    EXPECT_FALSE(dialog->sheet_box()->isVisible()); // a CSV file has one sheet
    EXPECT_EQ(dialog->column_box()->currentText(), u("B  ISBN"));
    EXPECT_EQ(dialog->preview_table()->item(2, 0)->text(), u("乙书 (下册)")); // a quoted line break
    dialog->import_button()->click();
    wait_message(told + 2);
    EXPECT_EQ(last_message(), u("数据导入完毕!"));
    EXPECT_EQ(column_texts(column::kIsbn), (std::vector<Text>{hit(), miss()}));
    ASSERT_NE(handlers->order_list(), nullptr);
    EXPECT_EQ(handlers->order_list()->links[1].sheet_row, 3u);
}

TEST_F(OrderLists, DamagedWorkbooksAreRefusedAndTheListStays)
{
    make_order_lists();
    open();
    import_lines({"9787500000006", "9787500000013"});
    const std::vector<Text> before = column_texts(column::kIsbn);

    // Cut short: refused as soon as it is read, before any question.
    const std::string whole = read_file_bytes(folder / "two_sheets.xlsx");
    const std::filesystem::path cut = write_file("cut.xlsx", whole.substr(0, whole.size() / 2));
    std::size_t told = runtime().shown_messages().size();
    drop({file_url(cut)});
    wait_message(told + 1);
    EXPECT_EQ(runtime().shown_messages().size(), told + 1);
    EXPECT_EQ(last_message(), ui::qt_text(Text(sheets::texts::kNotWorkbook) + "，列表保持不变"_gbk));
    EXPECT_EQ(runtime().shown_messages().back().title, u("这样是不对的哦"));
    EXPECT_EQ(handlers->sheet_import_dialog(), nullptr);
    EXPECT_EQ(column_texts(column::kIsbn), before);

    // Far beyond what the reader takes (sparse: nothing written to the disk): refused unread.
    const std::filesystem::path huge = write_file("huge.xlsx", "PK");
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 40);
    told = runtime().shown_messages().size();
    drop({file_url(huge)});
    wait_message(told + 1);
    EXPECT_EQ(last_message(), ui::qt_text(Text(sheets::texts::kFileTooLarge) + "，列表保持不变"_gbk));
    EXPECT_EQ(handlers->sheet_import_dialog(), nullptr);
    EXPECT_EQ(column_texts(column::kIsbn), before);

    // Its first rows read well; the whole sheet inflates a thousandfold and is refused on import.
    SheetImportDialog *dialog = import_through_menu(folder / "padded.xlsx");
    ASSERT_NE(dialog, nullptr);
    told = runtime().shown_messages().size();
    dialog->import_button()->click();
    wait_message(told + 1);
    EXPECT_TRUE(last_message().startsWith(ui::qt_text(sheets::texts::kZipBomb))) << last_message().toStdString();
    EXPECT_TRUE(last_message().endsWith(u("，列表保持不变")));
    EXPECT_EQ(column_texts(column::kIsbn), before);
    EXPECT_EQ(handlers->order_list(), nullptr);
}

TEST_F(OrderLists, CheckedRowsAreWrittenAsAWorkbookAndAsCsv)
{
    open();
    import_lines({hit(), miss(), number_hit()});
    run_all();

    // CSV: UTF-8 with a byte-order mark; with nothing checked, every row (and the dialog says so).
    // The design's columns: the record column is shown, but the user never chose it.
    const std::filesystem::path csv = export_list(MenuCommand::ExportListCsv, "list.csv");
    EXPECT_EQ(last_message(), u("导出成功!"));
    EXPECT_EQ(runtime().shown_file_dialogs().back().title, u("没有选中的行，导出全部3行到CSV文件（UTF-8）"));
    std::string lines = "\xEF\xBB\xBF序号,ISBN,商品名称,结果\r\n";
    for (std::size_t row = 0; row < list->size(); ++row)
        lines += text(row, column::kNumber) + "," + text(row, column::kIsbn) + "," + text(row, column::kTitle) + "," +
                 text(row, column::kResult) + "\r\n";
    EXPECT_EQ(read_file_bytes(csv), lines);

    std::unique_ptr<QMenu> menu = handlers->make_column_menu();
    menu->actions()[column::kPrice]->trigger(); // 定价 shown
    menu->actions()[column::kMarc]->trigger();  // the record hidden
    list->set_checked(0, true);
    list->set_checked(2, true);
    window->model()->apply_pending_changes();
    const std::filesystem::path xlsx = export_list(MenuCommand::ExportListXlsx, "list.xlsx");
    EXPECT_EQ(last_message(), u("导出成功!"));
    EXPECT_EQ(runtime().shown_file_dialogs().back().title, u("导出选中的2行到Excel工作簿"));
    EXPECT_EQ(runtime().shown_file_dialogs().back().file_name, u("列表.xlsx"));
    // The shown columns in their order, the row number and the price as numbers, the ISBN as text.
    std::set<std::string> expected = {"列表\tA1\ts\t序号", "列表\tB1\ts\tISBN", "列表\tC1\ts\t商品名称",
                                      "列表\tD1\ts\t结果", "列表\tE1\ts\t定价"};
    for (const std::size_t row : {0u, 2u}) {
        const std::string at = std::to_string(row == 0 ? 2 : 3);
        const std::string price = text(row, column::kPrice); // "CNY25.00"
        ASSERT_TRUE(price.starts_with("CNY") && price.ends_with(".00")) << price;
        expected.insert("列表\tA" + at + "\tn\t" + text(row, column::kNumber) + "\tGeneral");
        expected.insert("列表\tB" + at + "\ts\t" + text(row, column::kIsbn));
        expected.insert("列表\tC" + at + "\ts\t" + text(row, column::kTitle));
        expected.insert("列表\tD" + at + "\ts\t" + text(row, column::kResult));
        expected.insert("列表\tE" + at + "\tn\t" + price.substr(3, price.size() - 6) + "\t0.00");
    }
    EXPECT_EQ(cells_of(xlsx), expected);

    // Shown by the user's choice, the record column goes into the table too.
    menu->actions()[column::kMarc]->trigger();
    export_list(MenuCommand::ExportListCsv, "with_records.csv");
    EXPECT_TRUE(
        read_file_bytes(folder / "with_records.csv").starts_with("\xEF\xBB\xBF序号,ISBN,商品名称,结果,marc,定价\r\n"));
}

TEST_F(OrderLists, AnOrderListGoesBackWithItsOwnColumnsAndTheResults)
{
    make_order_lists();
    open();
    SheetImportDialog *dialog = import_through_menu(folder / "two_sheets.xlsx");
    ASSERT_NE(dialog, nullptr);
    std::size_t told = runtime().shown_messages().size();
    dialog->import_button()->click();
    wait_message(told + 1);
    run_all();
    list->set_checked(0, true); // the whole sheet goes back whatever is checked

    told = runtime().shown_messages().size();
    runtime().queue_file_name(QString::fromStdString((folder / "back.xlsx").string()));
    window->menu_action(MenuCommand::ExportListXlsx)->trigger();
    ExportTableDialog *step = handlers->export_table_dialog();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->keep_box()->isChecked());
    EXPECT_TRUE(step->rows_text().contains(u("包括标题行和没有ISBN的行")));
    step->export_button()->click();
    wait_message(told + 1);
    EXPECT_EQ(last_message(), u("导出成功!"));
    EXPECT_EQ(runtime().shown_file_dialogs().back().file_name, u("two_sheets_查询结果.xlsx"));

    // Every cell of the order list's sheet where it was (its ISBN number now text), then the
    // results right of 定价, their titles on the title row.
    std::set<std::string> expected;
    for (std::string line : cells_of(folder / "two_sheets.xlsx")) {
        if (!line.starts_with("征订目录\t"))
            continue;
        if (line.starts_with("征订目录\tC5\t"))
            line = "征订目录\tC5\ts\t" + number_hit();
        expected.insert(line);
    }
    const char *titles[] = {"结果", "商品名称", "出版社/日期", "定价", "失败原因", "ISBN校验"};
    for (std::size_t i = 0; i < std::size(titles); ++i)
        expected.insert("征订目录\t" + std::string(1, static_cast<char>('E' + i)) + "3\ts\t" + titles[i]);
    const std::uint32_t sheet_rows[] = {4, 5, 7, 8};
    for (std::size_t row = 0; row < list->size(); ++row) {
        const std::string at = std::to_string(sheet_rows[row]);
        const auto add = [&](char letter, int column) {
            if (!text(row, column).empty())
                expected.insert("征订目录\t" + std::string(1, letter) + at + "\ts\t" + text(row, column));
        };
        add('E', column::kResult);
        add('F', column::kTitle);
        add('G', column::kPublication);
        if (const std::string price = text(row, column::kPrice); !price.empty())
            expected.insert("征订目录\tH" + at + "\tn\t" + price.substr(3, price.size() - 6) + "\t0.00");
        add('I', column::kFailure);
        add('J', column::kIsbnNote);
    }
    EXPECT_FALSE(text(0, column::kTitle).empty());
    EXPECT_EQ(text(3, column::kIsbnNote), "校验位错误");
    EXPECT_EQ(cells_of(folder / "back.xlsx"), expected);

    // Without the box: the checked row alone, as for any list.
    told = runtime().shown_messages().size();
    runtime().queue_file_name(QString::fromStdString((folder / "rows.xlsx").string()));
    window->menu_action(MenuCommand::ExportListXlsx)->trigger();
    step = handlers->export_table_dialog();
    ASSERT_NE(step, nullptr);
    step->keep_box()->setChecked(false);
    EXPECT_EQ(step->rows_text(), u("导出选中的1行。"));
    step->export_button()->click();
    wait_message(told + 1);
    const std::set<std::string> rows = cells_of(folder / "rows.xlsx");
    EXPECT_TRUE(rows.contains("列表\tB2\ts\t" + hit()));
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(),
                             [](const std::string &line) { return line.find("\tA3\t") != std::string::npos; }));
}

} // namespace
} // namespace lorvane::app::test
