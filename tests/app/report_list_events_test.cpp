// The report list's events as the handlers receive them, driven with real mouse and keys.
#include "app/main_window.h"
#include "app/report_list_events.h"
#include "app/result_list_model.h"
#include "worklist/result_list.h"

#include "../ui/qt_application.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;

// Each test gets a ResultList of 12 imported rows and a shown MainWindow over it. Every
// ReportListEvents signal is appended to log as a short string, so a test can check both which
// signals came and their order.
class ReportListEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Text lines;
        for (int i = 0; i < 12; ++i) {
            // Nine fixed digits plus 1000 + i give 13-digit lines, each ended by CRLF; for i = 0
            // the line is 9787000001000.
            lines += "978700000" + std::to_string(1000 + i) + "\r\n";
        }
        list.append_imported_lines(lines);
        window = std::make_unique<MainWindow>(list);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Rows appended to the list reach the model only when pending changes are applied.
        // Applying them here gives the view its 12 rows before any test clicks, with no wait for a
        // tick.
        window->model()->apply_pending_changes();
        view = window->report_list();
        events = window->list_events();
        QObject::connect(events, &ReportListEvents::current_row_changed, events,
                         [this] { log.push_back("current " + std::to_string(list.current_row().value_or(99))); });
        QObject::connect(events, &ReportListEvents::clicked, events, [this] { log.emplace_back("click"); });
        QObject::connect(events, &ReportListEvents::header_clicked, events,
                         [this](int column) { log.push_back("header " + std::to_string(column)); });
        QObject::connect(events, &ReportListEvents::check_toggled, events, [this](int row, int checked) {
            log.push_back("toggle " + std::to_string(row) + " " + std::to_string(checked));
        });
        // The point is kept so a test can pass it back to hit_test. The modifiers are logged as
        // the int that arrives.
        QObject::connect(events, &ReportListEvents::double_clicked, events, [this](int x, int y, int modifiers) {
            last_point = QPoint(x, y);
            log.push_back("double " + std::to_string(modifiers));
        });
        QObject::connect(events, &ReportListEvents::right_button_released, events, [this](int x, int y, int modifiers) {
            last_point = QPoint(x, y);
            log.push_back("right " + std::to_string(modifiers));
        });
    }

    // Gives the centre of a cell in viewport coordinates, which is the space QTest needs for
    // events sent to view->viewport().
    QPoint cell_centre(int row, int column) const
    {
        return view->visualRect(window->model()->index(row, column)).center();
    }

    ResultList list;
    std::unique_ptr<MainWindow> window;
    QTableView *view = nullptr;
    ReportListEvents *events = nullptr;
    std::vector<std::string> log;
    QPoint last_point;
};

TEST_F(ReportListEventsTest, ClickOnARowMovesTheCurrentRowFirstThenReportsTheClick)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(3, 1));
    // The log is polled with wait_for, since both entries may arrive after mouseClick returns.
    ASSERT_TRUE(wait_for([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"current 3", "click"}));
    EXPECT_EQ(list.current_row(), 3u);
}

TEST_F(ReportListEventsTest, KeyboardMovesTheCurrentRowWithoutAClick)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(3, 1));
    wait_for([&] { return log.size() >= 2; });
    log.clear();
    // The log is cleared first and read with no wait, so the current-row entry, and no click, must
    // already be there.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(log, (std::vector<std::string>{"current 4"}));
}

TEST_F(ReportListEventsTest, ClickBelowTheRowsIsStillAClick)
{
    // The click lands three pixels above the viewport's bottom edge. The log must hold a click and
    // no current-row entry.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(30, view->viewport()->height() - 3));
    ASSERT_TRUE(wait_for([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

TEST_F(ReportListEventsTest, HeaderClickReportsTheColumn)
{
    QHeaderView *header = view->horizontalHeader();
    // sectionViewportPosition gives the section's left edge in the header viewport, so this x is
    // the centre of section 3 there.
    const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(log, (std::vector<std::string>{"header 3"}));
}

TEST_F(ReportListEventsTest, CheckBoxClickAndSpaceBarToggleAfterTheMarkChanged)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(2, 1));
    ASSERT_TRUE(wait_for([&] { return log.size() >= 2; }));
    log.clear();
    // The option mirrors how the view styles row 2, column 0 with a check indicator, so
    // subElementRect returns the box where the style draws it. Row 2 is already current from the
    // first click.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(window->model()->index(2, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    // The mark is checked straight after the click, and the expected log puts "toggle 2 1" before
    // "click".
    EXPECT_TRUE(list.is_checked(2));

    ASSERT_TRUE(wait_for([&] { return log.size() >= 2; }));

    // Space toggles the current row back off and adds only a toggle entry, with no click.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(list.is_checked(2));
    EXPECT_EQ(log, (std::vector<std::string>{"toggle 2 1", "click", "toggle 2 0"}));
}

TEST_F(ReportListEventsTest, DoubleClickAndRightReleaseCarryListPointsAndModifiers)
{
    const QPoint in_viewport = cell_centre(5, 3);
    // Shift is expected as 2 in the log, and Control further down as 1.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, in_viewport);
    ASSERT_TRUE(wait_for([&] { return !log.empty() && log.back() == "double 2"; }));
    EXPECT_EQ(list.current_row(), 5u); // the row was current before the double-click arrived
    // last_point is in the list's coordinates, not the viewport's, and hit_test maps it back to
    // the same cell.
    const ListHit hit = events->hit_test(last_point);
    EXPECT_EQ(hit.row, 5);
    EXPECT_EQ(hit.column, 3);

    // A release with no press before it is enough to raise right_button_released.
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::ControlModifier, cell_centre(7, 5));
    // log.back() needs no emptiness check here, because the double-click entry is already in the
    // log.
    ASSERT_TRUE(wait_for([&] { return log.back() == "right 1"; }));
    EXPECT_EQ(events->hit_test(last_point).row, 7);
    EXPECT_EQ(events->hit_test(last_point).column, 5);
}

TEST_F(ReportListEventsTest, HitTestAndItemPositionsInListCoordinates)
{
    // Below the last row: no row.
    const QPoint below = view->viewport()->mapTo(view, QPoint(10, view->viewport()->height() - 2));
    EXPECT_EQ(events->hit_test(below).row, -1);
    // On the header: no row either.
    EXPECT_EQ(events->hit_test(QPoint(10, 3)).row, -1);

    const std::optional<QPoint> first = events->item_position(0);
    const std::optional<QPoint> second = events->item_position(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->y() - first->y(), view->rowHeight(0));
    // The list's position in the window plus an item position is that item's place.
    const QPoint in_window = view->mapTo(view->window(), *second);
    const QPoint expected =
        view->viewport()->mapTo(view->window(), view->visualRect(window->model()->index(1, 0)).topLeft());
    EXPECT_EQ(in_window, expected);
    // Index 12 is one past the last of the 12 rows, so it has no position.
    EXPECT_FALSE(events->item_position(12).has_value());
}

TEST_F(ReportListEventsTest, CodeMovingTheCurrentRowIsNoUserEvent)
{
    // The row is moved by code, not by the user. The view's current index and selection follow,
    // but nothing reaches the log.
    list.set_current_row(6);
    ASSERT_TRUE(wait_for([&] { return view->currentIndex().row() == 6; }));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(view->selectionModel()->isRowSelected(6, {}));
}

TEST_F(ReportListEventsTest, RedrawCanBeSuspended)
{
    events->set_redraw(false);
    EXPECT_FALSE(events->redraw_enabled());
    events->set_redraw(true);
    EXPECT_TRUE(events->redraw_enabled());
}

TEST_F(ReportListEventsTest, CellEditorReportsLosingTheFocus)
{
    int lost = 0;
    QObject::connect(window.get(), &MainWindow::cell_editor_focus_lost, window.get(), [&] { ++lost; });
    // The window is made active so the editor can gain and then lose the focus, since focus events
    // reach only widgets of the active window.
    QApplication::setActiveWindow(window.get());
    window->cell_editor()->show();
    window->cell_editor()->setFocus();
    ASSERT_TRUE(wait_for([&] { return window->cell_editor()->hasFocus(); }));
    view->setFocus();
    // Moving the focus to the view must raise the focus-lost signal exactly once.
    EXPECT_TRUE(wait_for([&] { return lost == 1; }));
}

} // namespace
} // namespace lorvane::app
