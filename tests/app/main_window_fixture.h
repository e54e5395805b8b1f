/*
 * Each test calls open() first: it starts an AppFixture in the test's folder, names the signed-in
 * user, opens the main window and caches the window, its handlers, the result list and a model
 * tester. Until open() runs, those pointers are null and every helper would dereference them.
 * Files are written into the folder, and their paths are queued on the runtime together with the
 * answers, before a menu action is triggered. The dialogs then take the queued replies instead of
 * waiting for a user. Click helpers take their points from the view's visual rects, so they follow
 * column widths and sorting.
 */
#pragma once
// A signed-in main window over the catalogue service on loopback, its model watched by
// QAbstractItemModelTester, with helpers that import files through the real dialogs, click
// the list, and wait for the query runs.
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/report_list_events.h"
#include "app/result_list_model.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "worklist/result_list.h"

#include "app_fixture.h"

#include <QAbstractItemModelTester>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QUrl>

#include <fstream>

namespace lorvane::app::test {

// Turns a UTF-8 literal into a QString for comparison with Qt texts.
inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class MainWindowTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns only from open(), not from the calling test, so the test body
    // still runs with whatever was set.
    void open(service::ServiceOptions options = {})
    {
        fixture = std::make_unique<AppFixture>(folder, std::move(options));
        ASSERT_EQ(fixture->start(), std::nullopt);
        fixture->program->state().signed_in_display_name = "demo";
        window = fixture->program->open_main_window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        handlers = fixture->program->main_handlers();
        list = &fixture->program->result_list();
        // Fatal mode stops the test at the model's first inconsistent signal or answer.
        tester = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        // The tester goes before the fixture that owns the window and its model.
        tester.reset();
        fixture.reset();
    }

    ui::UiRuntime &runtime() { return fixture->runtime; }
    QueryEngine &engine() { return handlers->engine(); }
    QTableView *view() const { return window->report_list(); }

    // A GBK text file in the test's folder.
    std::filesystem::path write_file(const std::string &name, const Text &bytes) const
    {
        const std::filesystem::path path = folder / name;
        // Binary mode writes the bytes as given, with no newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // "导入ISBN" of `lines` (each followed by CR LF) through the question and the open dialog.
    void import_lines(const std::vector<std::string> &lines)
    {
        Text text;
        for (const std::string &line : lines) {
            // Each line gets CR LF, so {"a", "b"} gives "a\r\nb\r\n".
            text += line + "\r\n";
        }
        // The OK answers the re-import question and the file name answers the open dialog. Both
        // are queued before the trigger, and the size checks right after it rely on the import
        // being finished when trigger() returns.
        runtime().queue_answer(ui::kAnswerOk);
        runtime().queue_file_name(QString::fromStdString(write_file("isbns.txt", text).string()));
        window->menu_action(MenuCommand::ImportIsbn)->trigger();
        ASSERT_EQ(list->size(), lines.size());
        ASSERT_EQ(window->model()->rowCount(), static_cast<int>(lines.size()));
    }

    static QUrl file_url(const std::filesystem::path &path)
    {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }

    // Drags `urls` onto the window and lets them go there.
    void drop(const QList<QUrl> &urls) const
    {
        QMimeData data;
        data.setUrls(urls);
        // The enter event goes first, so the window can accept the drag before the drop arrives.
        QDragEnterEvent enter(QPoint(100, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent event(QPointF(100, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }

    QPushButton *button(const char *design_name) const { return ui::control<QPushButton>(window, design_name); }

    // Pane 1 of the status bar, which the tests read for run and selection messages.
    Text status() const { return ui::pane_text(window->statusBar(), 1); }

    // Waits until no batch runs and no lookup holds a place, and the window shows it all.
    void wait_runs_done()
    {
        // A zero timeout makes wait_idle a poll, repeated for up to 30 seconds.
        ASSERT_TRUE(
            lorvane::test::wait_for([this] { return engine().wait_idle(std::chrono::milliseconds(0)); }, 30000));
        QTest::qWait(60); // the last reports and the model's tick
        window->model()->apply_pending_changes();
    }

    QString last_message() const
    {
        const auto &shown = fixture->runtime.shown_messages();
        return shown.empty() ? QString() : shown.back().text;
    }

    QPoint cell_centre(int row, int column) const
    {
        return view()->visualRect(window->model()->index(row, column)).center();
    }

    QPoint check_box_centre(int row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view());
        // Builds the same style option a checkable item would get, so the style places the
        // indicator where the view draws it.
        option.rect = view()->visualRect(window->model()->index(row, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view()).center();
    }

    void click_header(int column) const
    {
        QHeaderView *header = view()->horizontalHeader();
        // The middle of the section in header viewport coordinates, which still holds when the
        // header is scrolled.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Reads the result list itself, not the model, so sorting is checked in the stored order.
    std::vector<Text> column_texts(int column) const
    {
        std::vector<Text> texts;
        for (std::size_t row = 0; row < list->size(); ++row) {
            texts.push_back(list->cell(row, column));
        }
        return texts;
    }

    lorvane::test::TemporaryFolder folder;
    std::unique_ptr<AppFixture> fixture;
    MainWindow *window = nullptr;
    MainHandlers *handlers = nullptr;
    ResultList *list = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace lorvane::app::test
