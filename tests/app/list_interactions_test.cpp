// The report list of the signed-in main window driven with the mouse and keys: header sorts,
// Shift range checking, the in-place cell editor, the details box and the double-click.
#include "main_window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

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
