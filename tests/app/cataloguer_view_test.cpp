// The cataloguer's view in the main window: the record columns and the header's column menu,
// the record view, the record exports, failure reasons and 重查失败, the ISBN notes and 选中无效ISBN,
// a file dropped on the window, and the time left of a run.
#include "app/record_view.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_files.h"
#include "marc/summary.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "signin/settings_file.h"

#include "main_window_fixture.h"
#include "support/asked_lookups.h"

#include <httplib.h>

#include <QClipboard>
#include <QMenu>
#include <QRegularExpression>

#include <atomic>

namespace lorvane::app::test {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;

// Shorthand for the service's demo data; the tests build their lists from its ISBN groups
// (in_first, in_none, only_in_second and so on), and the four-catalogue test checks a row's
// verdict against the catalogues themselves rather than against the group names.
const service::DemoData &demo()
{
    return service::demo_data();
}

// Adds two things to MainWindowTest: a whole run over the list, and the record texts from
// catalogue 1, which the plain run's cells and exports are compared with.
class CataloguerView : public MainWindowTest {
protected:
    // Clicks 开始采集, then waits in wait_runs_done until the runs are over, so every cell is final
    // before a test reads it.
    void run_all()
    {
        button("按钮_开始采集")->click();
        wait_runs_done();
    }
    // Catalogue 1 of the running service; its find(isbn) is dereferenced with *, so the tests call
    // it only for ISBNs that catalogue holds.
    const service::Catalogue &first() { return fixture->service->service().catalogue(1); }
    QString shown_record(const std::string &isbn)
    {
        const std::string bytes(*first().find(isbn)); // the record's texts are views into it
        const marc::ParsedRecord parsed = marc::parse_record(bytes);
        // The record's mnemonic form decoded as UTF-8, with CRLF line ends turned into LF; this is
        // the form view->record_text() must equal.
        return QString::fromUtf8(marc::mnemonic_text(parsed.record, marc::Charset::Utf8))
            .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
};

// Row 0 is a hit and row 1 a miss; the expected cells come from summarising the service's own
// record as GBK, so a mismatch points at the list and not at the data.
TEST_F(CataloguerView, AHitFillsTitlePublisherAndPriceAndTheTitleColumnIsShown)
{
    open();
    import_lines({demo().in_first[0], demo().in_none[0]});
    // The title column is visible as soon as rows are imported, before any lookup.
    EXPECT_GT(window->column_width(column::kTitle), 0);
    run_all();
    const std::string bytes(*first().find(demo().in_first[0]));
    const marc::ParsedRecord parsed = marc::parse_record(bytes);
    const marc::Summary summary = marc::summarize(parsed.record, marc::Charset::Gbk);
    // Guards the check below: an empty summary title would equal the empty cell of a failed fill.
    ASSERT_FALSE(summary.title.empty());
    EXPECT_EQ(list->cell(0, column::kTitle), summary.title);
    EXPECT_EQ(list->cell(0, column::kPublication), summary.publication);
    EXPECT_EQ(list->cell(0, column::kPrice), summary.price);
    // A miss leaves its title cell empty.
    EXPECT_TRUE(list->cell(1, column::kTitle).empty());
}

TEST_F(CataloguerView, TheHeaderMenuShowsAndHidesColumnsAndRemembersTheChoice)
{
    open();
    // One checkable action per column, in column order, so actions()[c] belongs to column c; by
    // default 商品名称 is shown and 定价 hidden.
    std::unique_ptr<QMenu> menu = handlers->make_column_menu();
    ASSERT_EQ(menu->actions().size(), kColumnCount);
    EXPECT_TRUE(menu->actions()[column::kTitle]->isChecked());
    EXPECT_FALSE(menu->actions()[column::kPrice]->isChecked());
    menu->actions()[column::kTitle]->trigger(); // hide 商品名称
    menu->actions()[column::kPrice]->trigger(); // show 定价
    // A triggered action applies at once; a hidden column has width 0.
    EXPECT_EQ(window->column_width(column::kTitle), 0);
    EXPECT_GT(window->column_width(column::kPrice), 0);

    // A window opened later with the same settings keeps the choice.
    handlers->set_settings_file(fixture->options.settings_path);
    // Loading the settings file again gives the same widths, so the choice was written when the
    // actions fired; a column left alone, such as kMarc, stays shown.
    EXPECT_EQ(window->column_width(column::kTitle), 0);
    EXPECT_GT(window->column_width(column::kPrice), 0);
    EXPECT_GT(window->column_width(column::kMarc), 0);
}

TEST_F(CataloguerView, TheRecordViewShowsTheRecordAndStepsThroughTheRows)
{
    open();
    // Three rows, hit, miss and hit, so stepping passes a row without a record.
    import_lines({demo().in_first[0], demo().in_none[0], demo().in_first[1]});
    run_all();
    list->set_current_row(0);
    // The view opens on the list's current row, set to 0 just before.
    window->menu_action(MenuCommand::ViewRecord)->trigger();
    RecordView *view = handlers->record_view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->record_text(), shown_record(demo().in_first[0]));
    // The mnemonic text starts with the leader line.
    EXPECT_TRUE(view->record_text().startsWith(QLatin1String("=LDR  ")));
    EXPECT_TRUE(view->heading_text().contains(QString::fromStdString(demo().in_first[0])));
    // Row 0 is the first row, so there is nothing to step back to.
    EXPECT_FALSE(view->previous_button()->isEnabled());

    view->next_button()->click(); // the miss: no record
    EXPECT_EQ(list->current_row(), 1u);
    EXPECT_EQ(view->record_text(), u("此行没有MARC记录"));
    view->next_button()->click();
    EXPECT_EQ(view->record_text(), shown_record(demo().in_first[1]));
    // Row 2 is the last row, so next is disabled there.
    EXPECT_FALSE(view->next_button()->isEnabled());
    view->copy_button()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), view->record_text());
    // Steps only while there are rows that way; the list keeps what it had.
    EXPECT_FALSE(view->step(1));
    // A refused step leaves the current row at 2.
    EXPECT_EQ(list->current_row(), 2u);
}

TEST_F(CataloguerView, RecordExportsWriteTheCheckedRowsRecords)
{
    open();
    import_lines({demo().in_first[0], demo().in_none[0], demo().in_first[1]});
    run_all();
    // CheckHits checks rows 0 and 2; the expected files are built from the service's records with
    // the marc library's own writers, so each export must match them byte for byte.
    window->menu_action(MenuCommand::CheckHits)->trigger();
    const std::vector<std::string> records = {*first().find(demo().in_first[0]), *first().find(demo().in_first[1])};
    const std::vector<std::string_view> views(records.begin(), records.end());
    struct Case {
        MenuCommand command;
        const char *name;
        Text expected;
    };
    for (const Case &c : {Case{MenuCommand::ExportMarcXml, "out.xml", marc::marcxml_collection(views)},
                          Case{MenuCommand::ExportMarcText, "out.mrk", marc::mnemonic_file(views)}}) {
        SCOPED_TRACE(c.name);
        // Each export ends with a message box; the count taken before the trigger lets the wait
        // tell when this export is through.
        const std::size_t told = runtime().shown_messages().size();
        // The unattended runtime answers the save dialog the export opens with this queued name.
        runtime().queue_file_name(QString::fromStdString((folder / c.name).string()));
        window->menu_action(c.command)->trigger();
        ASSERT_TRUE(wait_for([&] { return runtime().shown_messages().size() == told + 1; }));
        EXPECT_EQ(last_message(), u("导出成功!"));
        EXPECT_EQ(read_file_bytes(folder / c.name), c.expected);
    }
    // The dialogs are recorded with the name they offered, marc.mrk for the text export, not with
    // the queued answer.
    EXPECT_EQ(runtime().shown_file_dialogs().back().file_name, QStringLiteral("marc.mrk"));
}

TEST_F(CataloguerView, FailedLookupsSayWhyAndRequeryFailedAsksExactlyThem)
{
    std::atomic<int> lookups{0};
    service::ServiceOptions options;
    // Probability 1.0: every request meets the error fault, so every lookup fails.
    options.faults = {{service::FaultKind::error, 1.0}};
    // Counts only record lookups, requests to /marc_t.asp.
    options.request_arrived = [&lookups](const httplib::Request &request) {
        if (request.path == "/marc_t.asp")
            ++lookups;
    };
    open(std::move(options));
    import_lines({demo().in_first[0], "12345", demo().in_first[1]});
    EXPECT_EQ(window->column_width(column::kFailure), 0);
    run_all();
    // One request per real ISBN: "12345" is settled without asking the service, and the plain run
    // does not ask a failed row again.
    EXPECT_EQ(lookups, 2);
    EXPECT_FALSE(list->cell(0, column::kFailure).empty());
    EXPECT_TRUE(list->cell(1, column::kFailure).empty()); // 长度不符 is an answer
    EXPECT_FALSE(list->cell(2, column::kFailure).empty());
    // Shown once it holds something, when the window hears of the run's end through its event
    // queue: a moment after the engine is idle, longer on a busy machine.
    EXPECT_TRUE(lorvane::test::wait_for([this] { return window->column_width(column::kFailure) > 0; }, 10000));

    // RequeryFailed asks the two failed rows once more, so the count goes from 2 to 4, and it
    // leaves both of them checked.
    window->menu_action(MenuCommand::RequeryFailed)->trigger();
    ASSERT_TRUE(wait_for([this] { return ui::qt_text(status()).contains(u("在采访库查询选中数据结束")); }, 30000))
        << ui::qt_text(status()).toStdString();
    wait_runs_done();
    EXPECT_EQ(lookups, 4);
    EXPECT_EQ(list->checked_row_ids().size(), 2u);
}

// 四库自动查询 under resets, 5xx pages and cut replies: a row whose lookup failed is asked twice
// more in that catalogue; still failing, it shows no verdict and the catalogue and the failure.
TEST_F(CataloguerView, TheFourCatalogueRunAsksAFailedRowTwiceMoreAndNeverCallsItAMiss)
{
    // Records every lookup request, so times(catalogue, isbn) tells how often one catalogue was
    // asked for one ISBN.
    lorvane::test::AskedLookups asked;
    service::ServiceOptions options;
    // Three faults at 0.2 each; seed 29 fixes which requests fail, so the run repeats, and the
    // last check makes sure the seed still leaves some row failing for good.
    options.faults = {
        {service::FaultKind::reset, 0.2}, {service::FaultKind::error, 0.2}, {service::FaultKind::truncate, 0.2}};
    options.random_seed = 29;
    options.request_arrived = [&asked](const httplib::Request &request) { asked.add(request); };
    open(std::move(options));
    std::vector<std::string> lines;
    // Fifteen lines: the first three ISBNs of each of the five groups, group after group within
    // each index.
    for (std::size_t i = 0; i < 3; ++i) {
        for (const auto *group : {&demo().in_first, &demo().only_in_second, &demo().only_in_third,
                                  &demo().only_in_fourth, &demo().in_none}) {
            lines.push_back((*group)[i]);
        }
    }
    import_lines(lines);
    button("按钮_一键查询")->click();
    ASSERT_TRUE(wait_for([this] { return ui::qt_text(status()).contains(u("四个数据库一键查询完成")); }, 60000));
    wait_runs_done();

    const QString captions[] = {{}, u("采访库"), u("Calis库"), u("国图库"), u("历史库")};
    std::size_t without_verdict = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        int home = 0;
        // Running from 4 down to 1, the last catalogue found wins, so home is the lowest-numbered
        // catalogue holding the ISBN, or 0 when none does; only its being zero matters below.
        for (int lx = 4; lx >= 1; --lx) {
            if (fixture->service->service().catalogue(lx).find(lines[row])) {
                home = lx;
            }
        }
        const QString verdict = ui::qt_text(list->cell(row, column::kResult));
        const QString failure = ui::qt_text(list->cell(row, column::kFailure));
        if (!verdict.isEmpty()) {
            // A verdict must be right: 命中 when some catalogue holds the ISBN, 未命中 only when none
            // does, so a failed lookup is never shown as a miss.
            EXPECT_EQ(verdict, home != 0 ? u("命中") : u("未命中"));
            continue;
        }
        ++without_verdict;
        int failed_in = 0;
        for (int lx = 1; lx <= 4; ++lx) {
            // The failure text starts with the catalogue's caption and a full-width colon;
            // captions[0] is empty so the index equals the catalogue number, e.g. a text starting
            // 国图库： gives failed_in 3.
            if (failure.startsWith(captions[lx] + u("："))) {
                failed_in = lx;
            }
        }
        ASSERT_NE(failed_in, 0) << failure.toStdString();
        // Three asks in the failing catalogue: the first lookup and the two further ones.
        EXPECT_EQ(asked.times(failed_in, lines[row]), 3);
    }
    EXPECT_GT(without_verdict, 0u) << "no lookup failed for good: choose another seed";
}

TEST_F(CataloguerView, InvalidIsbnsAreNotedAndCanBeChecked)
{
    open();
    // The note column stays hidden until some row has a note.
    EXPECT_EQ(window->column_width(column::kIsbnNote), 0);
    import_lines({"978-7-5000-0000-6", "9787500000007", "not an isbn", "7-5000-0000-X", "0-306-40615-2"});
    EXPECT_GT(window->column_width(column::kIsbnNote), 0);
    window->menu_action(MenuCommand::CheckInvalidIsbns)->trigger();
    std::vector<bool> marks;
    for (std::size_t i = 0; i < list->size(); ++i)
        marks.push_back(list->is_checked(i));
    std::vector<bool> noted;
    for (std::size_t i = 0; i < list->size(); ++i)
        noted.push_back(!list->cell(i, column::kIsbnNote).empty());
    // CheckInvalidIsbns checks exactly the rows that carry a note, row for row.
    EXPECT_EQ(marks, noted);
    EXPECT_TRUE(marks[2]);
    EXPECT_FALSE(marks[4]); // a sound ISBN-10
    // The count of checked rows, put into the status text's %1.
    const auto count = static_cast<int>(std::count(marks.begin(), marks.end(), true));
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("选中无效ISBN数据%1条。").arg(count)));
}

TEST_F(CataloguerView, ADroppedFileIsImportedAndAnythingElseIsRefused)
{
    open();
    const std::filesystem::path one =
        write_file("dropped.txt", demo().in_first[0] + "\r\n" + demo().in_none[0] + "\r\n");
    const std::filesystem::path two = write_file("other.txt", "1\r\n");
    std::filesystem::create_directories(folder / "a folder");
    struct Case {
        const char *name;
        QList<QUrl> urls;
        QString told;
    };
    // Each refused drop shows its own reason and imports nothing; the list stays empty.
    for (const Case &c :
         {Case{"two files", {file_url(one), file_url(two)}, u("一次只能拖入一个文件")},
          Case{"a folder", {file_url(folder / "a folder")}, u("不能导入文件夹，请拖入一个文本文件")},
          Case{"a web address", {QUrl(QStringLiteral("http://example.org/isbn.txt"))}, u("只能导入文本文件")}}) {
        SCOPED_TRACE(c.name);
        drop(c.urls);
        EXPECT_EQ(last_message(), c.told);
        EXPECT_EQ(list->size(), 0u);
    }
    // Taken before the good drop, so exactly one new message can be checked.
    const std::size_t shown = runtime().shown_messages().size();
    drop({file_url(one)});
    EXPECT_EQ(last_message(), u("数据导入完毕!"));
    ASSERT_EQ(list->size(), 2u);
    // Row 1 holds the file's second line: the lines keep their order.
    EXPECT_EQ(list->cell(1, column::kIsbn), demo().in_none[0]);
    // The list was empty: no question and no dialog, only the import's own message.
    EXPECT_TRUE(runtime().shown_file_dialogs().empty());
    EXPECT_EQ(runtime().shown_messages().size(), shown + 1);
}

TEST_F(CataloguerView, ARunShowsItsTimeLeftAndHidesItAfterwards)
{
    service::ServiceOptions options;
    // 150 ms per request with two threads over 40 rows keeps the run long enough to watch the
    // label.
    options.latency_ms = 150;
    open(std::move(options));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 40; ++i)
        lines.push_back(demo().in_first[i % demo().in_first.size()]);
    import_lines(lines);
    engine().set_thread_count_text("2");
    EXPECT_TRUE(window->time_left_text().isEmpty());
    button("按钮_开始采集")->click();
    // Done rows out of 40, a rate in rows per second, then an estimate or 剩余时间未知.
    const QRegularExpression shape(u("^\\d+/40 行 · [0-9.]+ 行/秒 · (剩余约 .+|剩余时间未知)$"));
    ASSERT_TRUE(wait_for([&] { return shape.match(window->time_left_text()).hasMatch(); }, 10000))
        << window->time_left_text().toStdString();
    // The label may first say 剩余时间未知; this wait requires that an estimate, 剩余约, shows at some
    // point during the run.
    ASSERT_TRUE(wait_for([&] { return window->time_left_text().contains(u("剩余约")); }, 10000))
        << window->time_left_text().toStdString();
    wait_runs_done();
    // Once the run is over the label empties again.
    EXPECT_TRUE(wait_for([&] { return window->time_left_text().isEmpty(); }, 5000));
}

} // namespace
} // namespace lorvane::app::test
