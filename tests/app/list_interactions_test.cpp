// The report list of the signed-in main window driven with the mouse and keys: header sorts,
// Shift range checking, the in-place cell editor, the details box and the double-click.
#include "main_window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <thread>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::MainWindowTest;
using test::u;

class ListInteractions : public MainWindowTest {
protected:
    void SetUp() override
    {
        open();
        import_lines({"9787500000006", "9787500000013", "9787500000020", "9787500000037", "9787500000044",
                      "9787500000051", "9787500000068", "9787500000075"});
        // The import's message boxes took the activation away.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(wait_for([this] { return window->isActiveWindow(); }));
    }

    // A left click on a row's cell, reported to the handlers.
    void click_cell(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, cell_centre(row, column));
        QTest::qWait(5); // the click is reported after the list has handled it
    }

    void click_box(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, check_box_centre(row));
        window->model()->apply_pending_changes();
    }

    std::vector<bool> marks() const
    {
        std::vector<bool> all;
        for (std::size_t row = 0; row < list->size(); ++row) {
            all.push_back(list->is_checked(row));
        }
        return all;
    }

    QString header_title(int column) const { return window->model()->headerData(column, Qt::Horizontal).toString(); }
};

TEST_F(ListInteractions, NumberHeaderSortsDescendingThenAscendingWithItsArrow)
{
    click_cell(2, 1); // row number 3 is current
    click_header(0);
    EXPECT_EQ(column_texts(0), (std::vector<Text>{"8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(header_title(0), u("序号↓"));
    EXPECT_EQ(list->current_row(), 5u); // the same row, at its new place
    EXPECT_EQ(view()->currentIndex().row(), 5);
    EXPECT_EQ(window->model()->data(window->model()->index(0, 0)).toString(), QStringLiteral("8"));
    click_header(0);
    EXPECT_EQ(column_texts(0), (std::vector<Text>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(header_title(0), u("序号↑"));
}

TEST_F(ListInteractions, IsbnHeaderGroupsByCheckMarkAndKeepsItsTitle)
{
    list->set_checked(1, true);
    list->set_checked(3, true);
    click_header(1);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(header_title(1), QStringLiteral("ISBN"));
    click_header(1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false, false, false, true, true}));
    // The MARC column's header does nothing.
    const std::vector<Text> before = column_texts(0);
    click_header(5);
    EXPECT_EQ(column_texts(0), before);
    EXPECT_EQ(header_title(5), QStringLiteral("marc"));
}

TEST_F(ListInteractions, ShiftCheckExtendsFromTheCurrentRowDownwards)
{
    click_cell(2, 1);
    ASSERT_EQ(list->current_row(), 2u);
    click_box(6, Qt::ShiftModifier);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, true, true, true, true, false}));
    EXPECT_EQ(list->current_row(), 2u); // a click on a box leaves the current row

    // Without Shift only the toggled row changes.
    click_box(7);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, true, true, true, true, true}));

    // With Shift and the current row below the toggled one, only that row changes.
    click_cell(6, 1);
    click_box(0, Qt::ShiftModifier);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, true, true, true, true, true}));
}

TEST_F(ListInteractions, RightClickEditsTheCellUnderThePointerUntilTheFocusLeaves)
{
    list->set_cell(3, 3, "\xC3\xFC\xD6\xD0"); // 命中
    window->model()->apply_pending_changes();
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, cell_centre(3, 3));
    QLineEdit *editor = window->cell_editor();
    ASSERT_TRUE(wait_for([&] { return editor->isVisible(); }));
    EXPECT_EQ(editor->text(), u("命中"));
    EXPECT_EQ(editor->selectedText(), u("命中"));
    EXPECT_EQ(editor->height(), 20);
    EXPECT_EQ(editor->width(), window->column_width(3));
    EXPECT_FALSE(window->list_events()->redraw_enabled());
    ASSERT_TRUE(wait_for([&] { return editor->hasFocus(); }));

    QTest::keyClicks(editor, QStringLiteral("X"));
    view()->setFocus(); // the focus leaves: the edit is written
    ASSERT_TRUE(wait_for([&] { return !editor->isVisible(); }));
    EXPECT_EQ(list->cell(3, 3), "X");
    EXPECT_TRUE(window->list_events()->redraw_enabled());
    EXPECT_EQ(fixture->program->state().cell_hit.row, 3);
    EXPECT_EQ(fixture->program->state().cell_hit.column, 3);
}

// The editor writes only what the user changed: a cell opened and left without typing keeps its
// bytes, whatever Qt's line edit could have made of them, and a lookup's write meanwhile stays.
TEST_F(ListInteractions, CellEditorWritesOnlyWhatTheUserTyped)
{
    // 40 KB of record, more characters than a line edit holds by default (32,767).
    Text record = "01234nam  2200277   450 \x1E";
    while (record.size() < 40 * 1024) {
        record += "\x1F"
                  "a\xD6\xD0\xCE\xC4 0123456789 abcdefghij";
    }
    record += "\x1E\x1D";
    const Text hit = "\xC3\xFC\xD6\xD0"; // 命中
    struct Case {
        const char *name;
        int column;
        Text before;
        bool lookup_writes; // a lookup writes 命中 and the record into the row while the editor is open
        bool types;         // the user types "X" at the end
        Text after;         // empty: as before
    };
    const std::vector<Case> cases = {
        {"a 40 KB record", 5, record, false, false, record},
        {"GB18030 four-byte sequences", 5, "\x81\x30\x81\x30\x95\x32\x82\x36 \xD6\xD0", false, false, ""},
        {"a lone 0xFF", 3, "\xC3\xFC\xD6\xD0\xFF", false, false, ""},
        {"the verdict while a lookup writes", 3, "", true, false, hit},
        {"the record while a lookup writes", 5, "", true, false, record},
        {"typed at the end of a 40 KB record", 5, record, false, true, record + "X"},
        {"typed over the verdict while a lookup writes", 3, "", true, true, "X"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const std::size_t row = i % list->size();
        list->set_cell(row, c.column, c.before);
        window->model()->apply_pending_changes();
        QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, cell_centre(static_cast<int>(row), c.column));
        QLineEdit *editor = window->cell_editor();
        ASSERT_TRUE(wait_for([&] { return editor->isVisible() && editor->hasFocus(); }));
        if (c.lookup_writes) {
            const RowId id = *list->id_at(row);
            std::thread([&] { list->set_cells_by_id(id, {{3, hit}, {5, record}}); }).join();
        }
        if (c.types) {
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, QStringLiteral("X"));
        }
        view()->setFocus(); // the focus leaves: the editor closes
        ASSERT_TRUE(wait_for([&] { return !editor->isVisible(); }));
        const Text expected = c.after.empty() ? c.before : c.after;
        const Text now = list->cell(row, c.column);
        EXPECT_EQ(now.size(), expected.size());
        EXPECT_TRUE(now == expected);
        if (c.lookup_writes && !c.types) {
            EXPECT_EQ(list->cell(row, 3), hit);
            EXPECT_TRUE(list->cell(row, 5) == record);
        }
    }
}

TEST_F(ListInteractions, CellEditorOpensOnTheLongestRecordButNotOnLongerCells)
{
    const Text longest(99'999, 'a'); // a MARC record's length has five digits
    const Text longer(MainHandlers::kEditorBytes + 1, 'a');
    list->set_cell(1, 5, longest);
    list->set_cell(2, 5, longer);
    window->model()->apply_pending_changes();
    QLineEdit *editor = window->cell_editor();
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, cell_centre(1, 5));
    ASSERT_TRUE(wait_for([&] { return editor->isVisible() && editor->hasFocus(); }));
    EXPECT_EQ(editor->text().size(), 99'999);
    view()->setFocus();
    ASSERT_TRUE(wait_for([&] { return !editor->isVisible(); }));

    // Laying out megabytes in a line edit would hold the window for seconds.
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, cell_centre(2, 5));
    QTest::qWait(20);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(ui::qt_text(status()).endsWith(u("内容过长，无法编辑")));
    EXPECT_TRUE(window->list_events()->redraw_enabled());
    EXPECT_TRUE(list->cell(2, 5) == longer);
}

TEST_F(ListInteractions, RightClickOnTheNumberColumnOrBelowTheRowsOpensNothing)
{
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, cell_centre(2, 0));
    QTest::qWait(20);
    EXPECT_FALSE(window->cell_editor()->isVisible());
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, QPoint(150, view()->viewport()->height() - 3));
    QTest::qWait(20);
    EXPECT_FALSE(window->cell_editor()->isVisible());
    EXPECT_EQ(fixture->program->state().cell_hit.row, -1);
    EXPECT_TRUE(window->list_events()->redraw_enabled());
}

TEST_F(ListInteractions, DetailsShowTheSummaryOnKeysAndTheRecordOnClicks)
{
    list->set_cell(1, 5, "MARC-2");
    list->set_cell(2, 15, "\xCA\xE9\xC7\xA9"); // 书签
    window->model()->apply_pending_changes();
    click_cell(1, 1);
    EXPECT_EQ(window->details()->toPlainText(), QStringLiteral("9787500000013########MARC-2"));
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(window->details()->toPlainText(), u("9787500000020#赠品:书签"));
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(window->details()->toPlainText(), QStringLiteral("9787500000037#"));
}

TEST_F(MainWindowTest, AHugeImportedLineShowsOnlyItsStartInTheDetailsBox)
{
    open();
    // A million ISBNs with LF line ends: the import makes them one line, one 14 MB cell.
    Text isbns;
    isbns.reserve(14'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        isbns += "9787500000006\n";
    }
    runtime().queue_answer(ui::kAnswerOk);
    runtime().queue_file_name(QString::fromStdString(write_file("lf-only.txt", isbns).string()));
    window->menu_action(MenuCommand::ImportIsbn)->trigger();
    ASSERT_EQ(list->size(), 1u);
    list->set_cell(0, 5, "MARC-1");
    list->set_cell(0, 15, isbns);
    window->model()->apply_pending_changes();
    QApplication::setActiveWindow(window);

    const Text cut = "\xA1\xAD";           // …
    QTest::keyClick(view(), Qt::Key_Down); // the row becomes current: its summary
    const Text summary = ui::text_of(window->details());
    EXPECT_LE(summary.size(), 3u * MainHandlers::kDetailsBytes);
    const std::size_t isbn_end = summary.find(cut + "#\xD4\xF9\xC6\xB7:"); // …#赠品:
    ASSERT_NE(isbn_end, Text::npos);
    EXPECT_TRUE(isbns.starts_with(summary.substr(0, isbn_end)));
    EXPECT_GT(isbn_end, 1000u);
    EXPECT_TRUE(summary.ends_with(cut));

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell_centre(0, 1)); // a click: ISBN and MARC
    ASSERT_TRUE(wait_for([&] { return ui::text_of(window->details()) != summary; }));
    const Text record = ui::text_of(window->details());
    EXPECT_LE(record.size(), 2u * MainHandlers::kDetailsBytes);
    EXPECT_TRUE(record.ends_with(cut + "########MARC-1")) << record.substr(record.size() - 40);
}

TEST_F(ListInteractions, DoubleClickOpensOnlyWebAddresses)
{
    std::vector<QUrl> opened;
    runtime().set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    list->set_cell(1, 3, "http://127.0.0.1:1/book/2");
    list->set_cell(2, 3, "\xC3\xFC\xD6\xD0"); // 命中
    window->model()->apply_pending_changes();
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell_centre(1, 1));
    ASSERT_TRUE(wait_for([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:1/book/2")));

    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell_centre(2, 1));
    ASSERT_TRUE(wait_for([&] { return !runtime().shown_messages().empty() && last_message().endsWith(u("命中")); }));
    EXPECT_TRUE(last_message().startsWith(u("只能打开以 http:// 或 https:// 开头的网址：")));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace lorvane::app
