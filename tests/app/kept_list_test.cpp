// The main window with its list kept on disk: closed and opened again, it comes back with its
// rows, results, marks, order, catalogue and titles; "导入ISBN" starts a new kept list; a store
// another program holds, or a file that is not a kept list, leaves the list in memory with one
// status message.
#include "app/kept_work_list.h"
#include "service/demo_data.h"
#include "store/store_failure.h"
#include "store/work_list_store.h"
#include "worklist/columns.h"

#include "main_window_fixture.h"

#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

namespace lorvane::app::test {
namespace {

using lorvane::test::wait_for;

// What a restore must bring back: each row's cells, the check marks and the column titles, whose
// arrows carry the sort; == compares all three.
struct Snapshot {
    std::vector<std::array<Text, kColumnCount>> rows; // the row ids are new after a restore
    std::vector<bool> marks;
    std::array<Text, kColumnCount> titles;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

class KeptList : public MainWindowTest {
protected:
    std::filesystem::path store_file() const { return folder / "data" / "worklist.sqlite3"; }

    // Each call makes a new fixture on the same test folder and store file, so a second call opens
    // what the first left on disk.
    void open_kept()
    {
        fixture = std::make_unique<AppFixture>(folder);
        fixture->options.store_file = store_file();
        ASSERT_EQ(fixture->start(), std::nullopt);
        // The login is skipped: the state is given a signed-in name and the main window is opened
        // directly.
        fixture->program->state().signed_in_display_name = "demo";
        window = fixture->program->open_main_window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        handlers = fixture->program->main_handlers();
        list = &fixture->program->result_list();
        // Opening failures reach the status bar through the event loop, so a short wait lets them
        // arrive before a test reads it.
        QTest::qWait(20); // a failure met while opening arrives by the event loop
    }

    // The program ends: the kept list writes what is pending.
    void close_program()
    {
        // Resetting the fixture destroys the Application before the service; the window and list
        // pointers point into it, so they are cleared.
        fixture.reset();
        window = nullptr;
        list = nullptr;
    }

    Snapshot snapshot() const
    {
        Snapshot shot;
        for (std::size_t i = 0; i < list->size(); ++i) {
            shot.rows.push_back(list->row(i)->cells);
            shot.marks.push_back(list->is_checked(i));
        }
        for (int column = 0; column < kColumnCount; ++column)
            shot.titles[static_cast<std::size_t>(column)] = window->model()->column_title(column);
        return shot;
    }

    // The number, 1 to 4, of the checked catalogue button, or 0 when none is checked.
    int checked_catalogue() const
    {
        for (int lx = 1; lx <= 4; ++lx)
            if (window->catalogue_button(lx)->isChecked())
                return lx;
        return 0;
    }
};

TEST_F(KeptList, ClosedAndOpenedAgainTheWindowHasItsListBack)
{
    const service::DemoData &demo = service::demo_data();
    open_kept();
    // Six rows, including hits in the first and second catalogues, a miss and the too-short
    // "12345".
    import_lines(
        {demo.in_first[0], demo.in_none[0], demo.only_in_second[0], "12345", demo.in_first[1], demo.in_first[2]});
    button("按钮_开始采集")->click();
    wait_runs_done();
    // Calis库 chosen, the misses checked, the list sorted by its verdicts, one ISBN edited.
    window->catalogue_button(2)->click();
    window->menu_action(MenuCommand::CheckMisses)->trigger();
    click_header(column::kResult);
    list->set_cell(4, column::kIsbn, "\xB1\xE0\xBC\xAD\xB9\xFD\xFF"); // 编辑过 and a stray byte
    // Pushes the edit through the model before the snapshot is taken.
    window->model()->apply_pending_changes();
    const Snapshot before = snapshot();
    // After the header click the result title differs from its plain title: it carries the sort
    // arrow.
    ASSERT_NE(before.titles[column::kResult], Text(column_infos()[column::kResult].title)); // an arrow
    close_program();

    open_kept();
    // Rows, cells, marks and titles all come back unchanged.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(window->model()->rowCount(), 6);
    EXPECT_EQ(checked_catalogue(), 2);
    // The restore is reported with its row count.
    EXPECT_TRUE(ui::qt_text(status()).startsWith(u("已恢复上次的列表：6 条（"))) << ui::qt_text(status()).toStdString();
    // The restored sort goes on from its arrow: a second click turns the order over.
    const std::vector<Text> verdicts = column_texts(column::kResult);
    click_header(column::kResult);
    std::vector<Text> reversed = column_texts(column::kResult);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(std::set<Text>(verdicts.begin(), verdicts.end()), std::set<Text>(reversed.begin(), reversed.end()));
    // The second click gives the same verdicts, compared only as sets, and a new title, so the
    // restored arrow was taken as the current sort.
    EXPECT_NE(window->model()->column_title(column::kResult), before.titles[column::kResult]);
}

// An import replaces the kept list: three rows survive a restart, then one imported line is all
// the next restart shows.
TEST_F(KeptList, ImportStartsANewKeptList)
{
    const service::DemoData &demo = service::demo_data();
    open_kept();
    import_lines({demo.in_first[0], demo.in_first[1], demo.in_first[2]});
    close_program();

    open_kept();
    ASSERT_EQ(list->size(), 3u);
    import_lines({demo.in_none[0]});
    close_program();

    open_kept();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->cell(0, column::kIsbn), demo.in_none[0]);
}

TEST_F(KeptList, ADropAsksBeforeReplacingTheListAndAFileWithZeroBytesIsRefused)
{
    const service::DemoData &demo = service::demo_data();
    // The replace question and the refusal of a file that holds zero bytes.
    const std::string question = "请确认重新导入ISBN？";
    const std::string refused = "这个文件含有零字节，不是GBK文本文件（可能是图片或UTF-16文本），列表保持不变";
    open_kept();
    import_lines({demo.in_first[0], demo.in_none[0], demo.in_first[1]});
    button("按钮_开始采集")->click();
    wait_runs_done();
    const Snapshot looked_up = snapshot();
    ASSERT_FALSE(list->cell(0, column::kMarc).empty());

    const std::filesystem::path text = write_file("new.txt", demo.in_first[2] + "\r\n");
    // The length is given so the zero bytes inside the literal count as data and the buffer is 12
    // bytes long.
    const std::filesystem::path utf16 = write_file("utf16.txt", Bytes("\xFF\xFE"
                                                                      "9\0"
                                                                      "7\0"
                                                                      "8\0"
                                                                      "\r\0\n\0",
                                                                      12));
    const std::filesystem::path picture =
        write_file("cover.txt", Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01", 20));
    // The zero byte comes after a whole good line, so the check must look past the start of the
    // file.
    const std::filesystem::path late_zero = write_file("late.txt", Bytes("9787111075868\r\n978\0", 19));
    struct Case {
        const char *name;
        std::function<void()> act;
        std::vector<std::string> told; // the message boxes, in order
    };
    // A drop with no answer queued; the refused cases ask no question, since a drop's zero-byte
    // check comes before the question.
    const auto drop_file = [this](const std::filesystem::path &path) {
        return [this, path] { drop({file_url(path)}); };
    };
    const auto import_file = [this](const std::filesystem::path &path) {
        return [this, path] {
            // The menu import asks first, so OK is queued for the question and the file name for
            // the dialog; the refusal then follows.
            runtime().queue_answer(ui::kAnswerOk);
            runtime().queue_file_name(QString::fromStdString(path.string()));
            window->menu_action(MenuCommand::ImportIsbn)->trigger();
        };
    };
    // Cancel to the question: nothing is read and only the question is shown.
    const auto cancelled_drop = [this, text] {
        runtime().queue_answer(ui::kAnswerCancel);
        drop({file_url(text)});
    };
    for (const Case &c : {Case{"UTF-16 text dropped", drop_file(utf16), {refused}},
                          Case{"a picture dropped", drop_file(picture), {refused}},
                          Case{"a zero byte late in a dropped file", drop_file(late_zero), {refused}},
                          Case{"UTF-16 text imported", import_file(utf16), {question, refused}},
                          Case{"a picture imported", import_file(picture), {question, refused}},
                          Case{"a text dropped, the question cancelled", cancelled_drop, {question}}}) {
        SCOPED_TRACE(c.name);
        const std::size_t before = runtime().shown_messages().size();
        c.act();
        window->model()->apply_pending_changes();
        // Collects the messages this case added, in order.
        std::vector<std::string> told;
        for (std::size_t i = before; i < runtime().shown_messages().size(); ++i)
            told.push_back(runtime().shown_messages()[i].text.toStdString());
        EXPECT_EQ(told, c.told);
        // Every case leaves the looked-up list as it was.
        EXPECT_EQ(snapshot(), looked_up);
        // Each case used every answer it queued and no more.
        EXPECT_EQ(runtime().pending_answers(), 0u);
    }
    close_program();

    open_kept(); // the kept copy is the looked-up list too
    EXPECT_EQ(snapshot(), looked_up);
    // OK this time: the dropped file replaces the list.
    runtime().queue_answer(ui::kAnswerOk);
    drop({file_url(text)});
    // The question comes just before the import's own message.
    EXPECT_EQ(runtime().shown_messages().at(runtime().shown_messages().size() - 2).text.toStdString(), question);
    EXPECT_EQ(last_message(), u("数据导入完毕!"));
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->cell(0, column::kIsbn), demo.in_first[2]);
    close_program();

    // The replacement was kept: a restart shows the single new row.
    open_kept();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->cell(0, column::kIsbn), demo.in_first[2]);
}

TEST_F(KeptList, AStoreHeldElsewhereLeavesTheListInMemoryWithOneMessage)
{
    StoreOptions other;
    other.file = store_file();
    // A second store on the same file takes it first; keeping() confirms it holds it while the
    // program opens.
    WorkListStore held(other);
    ASSERT_TRUE(held.keeping());

    open_kept();
    const Text reason = store_not_kept_text(StoreFailure::Locked);
    // The reason reaches the status bar through the event loop, hence the wait.
    EXPECT_TRUE(wait_for([this, &reason] { return status() == reason; }, 5000)) << ui::qt_text(status()).toStdString();
    import_lines({service::demo_data().in_first[0]});
    button("按钮_开始采集")->click();
    wait_runs_done();
    // Lookups still fill the list in memory.
    EXPECT_FALSE(list->cell(0, column::kMarc).empty());
    // Nothing is kept, so flush reports false.
    EXPECT_EQ(fixture->program->kept_work_list()->flush(), false);
}

// A file in the kept list's place that is not a kept list (here an ISBN list) is not taken: the
// status bar says so once, the file stays byte for byte as it was, and the list works in memory.
TEST_F(KeptList, AFileThatIsNotAKeptListIsLeftAsItIs)
{
    std::filesystem::create_directories(store_file().parent_path());
    const std::string lines = service::demo_data().in_first[0] + "\r\n";
    // An ISBN line written where the kept list belongs.
    std::ofstream(store_file(), std::ios::binary) << lines;

    open_kept();
    const Text reason = store_not_kept_text(StoreFailure::NotOurs);
    EXPECT_TRUE(wait_for([this, &reason] { return status() == reason; }, 5000)) << ui::qt_text(status()).toStdString();
    EXPECT_TRUE(list->empty());
    import_lines({service::demo_data().in_first[1]});
    // The foreign file is not taken, so flush reports false.
    EXPECT_EQ(fixture->program->kept_work_list()->flush(), false);
    close_program();
    // The file is left byte for byte as written.
    EXPECT_TRUE(lorvane::test::read_file_bytes(store_file()) == lines);
    // The folder still holds only that one file: no other file is made beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store_file().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace lorvane::app::test
