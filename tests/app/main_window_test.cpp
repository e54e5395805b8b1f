// The main window's work against the catalogue service on loopback: import through the real
// dialogs, query all, select the hits, export MARC (checked byte for byte), the four-catalogue
// run, pause and resume, and the messages of empty lists and cancelled dialogs.
#include "service/demo_data.h"

#include "main_window_fixture.h"

#include <QProgressBar>
#include <QRadioButton>

#include <functional>

namespace lorvane::app {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;
using test::MainWindowTest;
using test::u;

constexpr const char *kWrongLength = "97875"; // too short: 长度不符

// Returns count + 1 lines with the short entry at index 3. For example, 30 demo ISBNs become 31
// lines, and row 3 is "97875". The insert needs count of at least 3.
std::vector<std::string> demo_lines(std::size_t count)
{
    std::vector<std::string> lines = service::demo_isbns(count);
    lines.insert(lines.begin() + 3, kWrongLength);
    return lines;
}

// The first catalogue (1..4) that holds the book of `line`, or 0.
int holder(const std::string &line, int from = 1)
{
    // An ISBN unknown to the demo data gives 0. With from = 2, catalogue 1 is skipped, which is
    // how a Calis requery is checked.
    const std::optional<std::size_t> book = service::demo_book(line);
    if (!book) {
        return 0;
    }
    for (int catalogue = from; catalogue <= 4; ++catalogue) {
        if (service::demo_holds(catalogue, *book)) {
            return catalogue;
        }
    }
    return 0;
}

// The progress maximum equals the line count, so the wrong-length row is counted as well.
TEST_F(MainWindowTest, ImportQueryAllSelectHitsAndExportMarcByteForByte)
{
    open();
    const std::vector<std::string> lines = demo_lines(30);
    import_lines(lines);
    EXPECT_EQ(last_message(), u("数据导入完毕!"));

    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    EXPECT_TRUE(wait_for([this] { return window->progress()->isVisible(); }));
    wait_runs_done();
    ASSERT_TRUE(wait_for([this] { return ui::qt_text(status()).endsWith(u("在采访库查询全部数据结束！")); }));
    EXPECT_TRUE(wait_for([this] { return !window->progress()->isVisible(); }));
    EXPECT_EQ(window->progress()->maximum(), static_cast<int>(lines.size()));

    // Every row's verdict and record as the service gave them.
    Bytes expected_marc;
    Bytes expected_isbns;
    std::size_t hits = 0;
    // The expected export files hold each catalogue-1 hit in row order, each followed by CR LF.
    // The record goes to the MARC file and the ISBN line to the ISBN file.
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const QString verdict = ui::qt_text(list->cell(row, 3));
        if (lines[row] == kWrongLength) {
            EXPECT_EQ(verdict, u("长度不符"));
        } else if (holder(lines[row]) == 1) {
            EXPECT_EQ(verdict, u("命中")) << lines[row];
            expected_marc += service::demo_record(1, *service::demo_book(lines[row])) + "\r\n";
            expected_isbns += lines[row] + "\r\n";
            ++hits;
        } else {
            EXPECT_EQ(verdict, u("未命中")) << lines[row];
        }
    }
    // Guards against demo data with no hits, which would make the byte comparison of the exports
    // empty and meaningless.
    ASSERT_GT(hits, 0u);

    window->menu_action(MenuCommand::CheckHits)->trigger();
    EXPECT_EQ(list->checked_count(), hits);
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("选中命中数据%1条。").arg(hits)));

    const std::filesystem::path marc = folder / "marc.iso";
    runtime().queue_file_name(QString::fromStdString(marc.string()));
    window->menu_action(MenuCommand::ExportMarc)->trigger();
    ASSERT_TRUE(wait_for([this] { return last_message() == u("导出成功!"); }));
    EXPECT_EQ(read_file_bytes(marc), expected_marc);
    EXPECT_EQ(runtime().shown_file_dialogs().back().title, u("请输入欲导出的文本文件名"));
    EXPECT_EQ(runtime().shown_file_dialogs().back().file_name, QStringLiteral("marc.iso"));

    const std::filesystem::path isbns = folder / "isbn.txt";
    runtime().queue_file_name(QString::fromStdString(isbns.string()));
    // The last message already reads 导出成功! from the MARC export, so the test waits for the count
    // to grow by exactly one instead.
    const std::size_t told = runtime().shown_messages().size();
    window->menu_action(MenuCommand::ExportIsbn)->trigger();
    ASSERT_TRUE(wait_for([&] { return runtime().shown_messages().size() == told + 1; }));
    EXPECT_EQ(last_message(), u("导出成功!"));
    EXPECT_EQ(read_file_bytes(isbns), expected_isbns);
}

// Cancel on the question keeps both rows. OK followed by no file name from the dialog empties the
// list and shows an error.
TEST_F(MainWindowTest, ImportAnsweredCancelKeepsTheListAndACancelledDialogEmptiesIt)
{
    open();
    import_lines({"9787500000006", "9787500000013"});
    runtime().queue_answer(ui::kAnswerCancel);
    window->menu_action(MenuCommand::ImportIsbn)->trigger();
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(runtime().shown_messages().back().text, u("请确认重新导入ISBN？"));
    EXPECT_EQ(runtime().shown_messages().back().style, ui::kMessageOkCancel);

    runtime().queue_answer(ui::kAnswerOk);
    runtime().queue_file_name(std::nullopt);
    window->menu_action(MenuCommand::ImportIsbn)->trigger();
    EXPECT_EQ(list->size(), 0u);
    EXPECT_EQ(window->model()->rowCount(), 0);
    const ui::ShownMessage &told = runtime().shown_messages().back();
    EXPECT_EQ(told.text, u("请选择txt文本!"));
    EXPECT_EQ(told.title, u("这样是不对的哦"));
    EXPECT_EQ(told.style, ui::kMessageIconError);
    const ui::FileDialogRequest &dialog = runtime().shown_file_dialogs().back();
    EXPECT_EQ(dialog.title, u("请选择欲导入的文本"));
    EXPECT_EQ(
        dialog.filter,
        u("需采购的ISBN清单|*.txt;*.xlsx;*.csv;*.tsv|需采购的文本文件|*.txt|Excel工作簿|*.xlsx|CSV文件|*.csv;*.tsv"));
}

// With an empty list the export stops before any file dialog. A cancelled dialog later gives 导出失败,
// and the test waits for the exports to settle before teardown.
TEST_F(MainWindowTest, EmptyListAndCancelledExportAreTold)
{
    open();
    window->menu_action(MenuCommand::ExportMarc)->trigger();
    ASSERT_TRUE(wait_for([this] { return !runtime().shown_messages().empty(); }));
    EXPECT_EQ(last_message(), u("超级列表框还是空的哦!"));
    EXPECT_EQ(runtime().shown_messages().back().style, ui::kMessageIconError);
    EXPECT_TRUE(runtime().shown_file_dialogs().empty());

    // 查选中 on the empty list: the same message, from the query engine.
    QTest::mouseClick(button("按钮_查选中"), Qt::LeftButton);
    ASSERT_TRUE(wait_for([this] { return runtime().shown_messages().size() == 2; }));
    EXPECT_EQ(last_message(), u("超级列表框还是空的哦!"));

    import_lines({"9787500000006"});
    runtime().queue_file_name(std::nullopt);
    window->menu_action(MenuCommand::ExportIsbn)->trigger();
    ASSERT_TRUE(wait_for([this] { return last_message() == u("导出失败"); }));
    EXPECT_TRUE(wait_for([this] { return handlers->exports_idle(); }));
}

// Choosing catalogue 4 first shows that the run switches the buttons itself.
TEST_F(MainWindowTest, FourCatalogueRunOnDemoData)
{
    open();
    const std::vector<std::string> lines = demo_lines(40);
    import_lines(lines);
    // The user's own choice first; the run then shows each catalogue in turn.
    QTest::mouseClick(window->catalogue_button(4), Qt::LeftButton);
    EXPECT_EQ(engine().catalogue(), DatabaseKind::History);
    std::vector<int> shown;
    // Connected after the user's click, so only the run's switches are recorded, expected as 1, 2,
    // 3, 4.
    for (int lx = 1; lx <= 4; ++lx) {
        QObject::connect(window->catalogue_button(lx), &QRadioButton::toggled, window, [&shown, lx](bool on) {
            if (on) {
                shown.push_back(lx);
            }
        });
    }
    QTest::mouseClick(button("按钮_一键查询"), Qt::LeftButton);
    ASSERT_TRUE(
        wait_for([this] { return ui::qt_text(status()).contains(u("四个数据库一键查询完成，未命中数据：")); }, 30000));
    wait_runs_done();
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));

    // Misses counted before the history pass: not in the first three catalogues.
    std::size_t misses_before_history = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int found = holder(lines[row]);
        const QString verdict = ui::qt_text(list->cell(row, 3));
        if (lines[row] == kWrongLength) {
            EXPECT_EQ(verdict, u("长度不符"));
            ++misses_before_history;
        } else if (found == 0) {
            EXPECT_EQ(verdict, u("未命中")) << lines[row];
            ++misses_before_history;
        } else {
            EXPECT_EQ(verdict, u("命中")) << lines[row];
            // The record of the first catalogue that holds the book.
            EXPECT_EQ(list->cell(row, 5), service::demo_record(found, *service::demo_book(lines[row])));
            if (found == 4) {
                ++misses_before_history;
            }
        }
    }
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("四个数据库一键查询完成，未命中数据：%1").arg(misses_before_history)));
}

// After a query in 采访库, RequeryCalis switches to catalogue 2. It looks up every valid row that
// catalogue 1 did not hold, and its verdict follows holder(line, 2).
TEST_F(MainWindowTest, MissCommandQueriesTheMissesInItsCatalogue)
{
    open();
    const std::vector<std::string> lines = demo_lines(20);
    import_lines(lines);
    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    wait_runs_done();
    window->menu_action(MenuCommand::RequeryCalis)->trigger();
    ASSERT_TRUE(wait_for([this] { return ui::qt_text(status()).endsWith(u("在calis库查询选中数据结束")); }));
    wait_runs_done();
    EXPECT_TRUE(window->catalogue_button(2)->isChecked());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int first = holder(lines[row]);
        if (lines[row] != kWrongLength && first != 1) {
            // A miss of 采访库, now looked up in Calis库.
            EXPECT_EQ(ui::qt_text(list->cell(row, 3)), holder(lines[row], 2) == 2 ? u("命中") : u("未命中"));
        }
    }
}

// A latency of 300 ms keeps all three lookups open at once, so Pause catches them in flight.
TEST_F(MainWindowTest, PauseHoldsTheLastStartedLookupUntilResume)
{
    service::ServiceOptions options;
    options.latency_ms = 300;
    open(std::move(options));
    import_lines({"9787500000006", "9787500000013", "9787500000020"});
    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    ASSERT_TRUE(wait_for([this] { return engine().active_lookups() == 3; }));
    window->menu_action(MenuCommand::Pause)->trigger();
    // The other two write their rows; the last started one waits before writing its own.
    // The held one keeps its place.
    ASSERT_TRUE(wait_for([this] { return engine().held_lookups() == 1 && engine().active_lookups() == 1; }));
    EXPECT_FALSE(list->cell(0, 3).empty());
    EXPECT_FALSE(list->cell(1, 3).empty());
    EXPECT_TRUE(list->cell(2, 3).empty());
    // The window stays responsive meanwhile.
    window->menu_action(MenuCommand::CountRows)->trigger();
    EXPECT_EQ(last_message(), QStringLiteral("3"));

    window->menu_action(MenuCommand::Resume)->trigger();
    wait_runs_done();
    EXPECT_EQ(ui::qt_text(list->cell(2, 3)), u("命中"));
    EXPECT_EQ(engine().held_lookups(), 0u);
}

// The runs that set check marks (the four-catalogue run and the miss commands select the misses
// between their passes) keep the commands that act on checked rows disabled while they go on,
// so a user's own marks are never mistaken for the run's.
TEST_F(MainWindowTest, CheckedRowCommandsWaitForTheRunsThatSetCheckMarks)
{
    // A latency of 150 ms keeps each pass running while the checks below are made.
    service::ServiceOptions options;
    options.latency_ms = 150; // each pass lasts
    open(std::move(options));
    const std::vector<std::string> lines = demo_lines(6);
    import_lines(lines);
    QApplication::setActiveWindow(window);

    std::vector<QAction *> actions;
    for (const MenuCommand command :
         {MenuCommand::CheckAll, MenuCommand::InvertChecks, MenuCommand::DeleteChecked, MenuCommand::CheckHits,
          MenuCommand::CheckMisses, MenuCommand::ExportMarc, MenuCommand::ExportIsbn, MenuCommand::RequeryAcquisitions,
          MenuCommand::RequeryCalis, MenuCommand::RequeryNational, MenuCommand::RequeryHistory}) {
        actions.push_back(window->menu_action(command));
    }
    const std::vector<QPushButton *> buttons = {button("按钮_查选中"), button("按钮_一键查询"), button("删除选中"),
                                                button("删除筛选")};
    const auto enabled = [&] {
        std::vector<bool> all;
        for (QAction *action : actions) {
            all.push_back(action->isEnabled());
        }
        for (QPushButton *b : buttons) {
            all.push_back(b->isEnabled());
        }
        return all;
    };
    // Cover the actions and the buttons, in the order enabled() lists them.
    const std::vector<bool> all_on(actions.size() + buttons.size(), true);
    const std::vector<bool> all_off(actions.size() + buttons.size(), false);
    const QString reason = u("一键查询进行中，选中操作暂不可用");

    struct Run {
        const char *name;
        std::function<void()> start;
    };
    // Each run starts from a list where every command is on. The Calis requery first marks every
    // row 未命中, so each row has a lookup and the run lasts.
    const std::vector<Run> runs = {
        {"四库自动查询", [&] { button("按钮_一键查询")->click(); }},
        {"查询Calis库未命中",
         [&] {
             for (std::size_t row = 0; row < lines.size(); ++row) {
                 list->set_cell(row, 3, "\xCE\xB4\xC3\xFC\xD6\xD0"); // 未命中: every row is looked up again
             }
             window->menu_action(MenuCommand::RequeryCalis)->trigger();
         }},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_EQ(enabled(), all_on);
        run.start();
        EXPECT_EQ(enabled(), all_off);
        EXPECT_TRUE(ui::qt_text(status()).endsWith(reason));

        // A lookup of the run is out: the user checks two rows and asks to delete the checked rows.
        ASSERT_TRUE(wait_for([this] { return engine().active_lookups() > 0; }));
        EXPECT_EQ(enabled(), all_off);
        // During a run a click on a box only repeats the reason. Neither delete command removes
        // any row, so the size stays at its import value.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, check_box_centre(4));
        EXPECT_TRUE(ui::qt_text(status()).endsWith(reason)); // told when it matters
        window->menu_action(MenuCommand::DeleteChecked)->trigger();
        button("删除选中")->click();
        EXPECT_EQ(list->size(), lines.size());

        wait_runs_done();
        EXPECT_EQ(enabled(), all_on);
        EXPECT_EQ(list->size(), lines.size());
    }
    // Runs that leave the marks alone leave the commands alone.
    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    ASSERT_TRUE(wait_for([this] { return engine().active_lookups() > 0; }));
    EXPECT_EQ(enabled(), all_on);
    wait_runs_done();
}

TEST_F(MainWindowTest, ClosingTheWindowDuringARunAbandonsItsLookups)
{
    service::ServiceOptions options;
    // With a hang probability of 1.0, every lookup stays open, so the close happens with both
    // lookups still pending.
    options.faults = {{service::FaultKind::hang, 1.0}}; // lookups never get an answer
    open(std::move(options));
    import_lines({"9787500000006", "9787500000013"});
    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    ASSERT_TRUE(wait_for([this] { return engine().active_lookups() == 2; }));
    window->close(); // deleted on close, with its handlers and the engine
    EXPECT_TRUE(wait_for([this] { return fixture->program->main_window() == nullptr; }));
    // The abandoned lookup never writes its verdict into row 0.
    EXPECT_TRUE(list->cell(0, 3).empty());
}

// Row 0 is the only miss, so CheckMisses checks 1 row. Inverting checks rows 1 to 4, which makes
// 4. Deleting them leaves only the row numbered "1", so CheckAll then checks 1.
TEST_F(MainWindowTest, SelectionAndDeletionCommandsFromTheMenu)
{
    open();
    import_lines({"1", "2", "3", "4", "5"});
    list->set_cell(0, 3, "\xCE\xB4\xC3\xFC\xD6\xD0"); // 未命中
    list->set_cell(2, 3, "\xC3\xFC\xD6\xD0");         // 命中
    window->menu_action(MenuCommand::CountRows)->trigger();
    EXPECT_EQ(last_message(), QStringLiteral("5"));
    window->menu_action(MenuCommand::CheckMisses)->trigger();
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("选中未命中数据1条。")));
    EXPECT_TRUE(list->is_checked(0));
    window->menu_action(MenuCommand::InvertChecks)->trigger();
    EXPECT_EQ(list->checked_count(), 4u);
    window->menu_action(MenuCommand::DeleteChecked)->trigger();
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("删除完成")));
    EXPECT_EQ(window->model()->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), "1");
    window->menu_action(MenuCommand::CheckAll)->trigger();
    EXPECT_EQ(list->checked_count(), 1u);
}

} // namespace
} // namespace lorvane::app
