// The report list's events of the main window: the details box, the Shift range of check
// marks, the header sort, the in-place cell editor and the double-click.
#include "app/main_handlers.h"

#include "app/main_window.h"
#include "app/program_state.h"
#include "app/report_list_events.h"
#include "app/result_list_model.h"
#include "text/gbk_literal.h"
#include "ui/controls.h"
#include "ui/ui_runtime.h"
#include "worklist/columns.h"
#include "worklist/date_time_format.h"
#include "worklist/row_interactions.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <array>

namespace lorvane::app {
namespace {

// The hit-test flags as the list reports them: on an item, or nowhere.
constexpr int kHitOnItem = 0x0E;
constexpr int kHitNowhere = 0x01;

// "…", after a cell that was cut.
constexpr std::string_view kCutMark = "…"_gbk;

// A cell of the current row as the details box shows it: its start, marked when the cell goes
// on (a cell can hold megabytes; only the start is read). Empty when there is no current row.
Text details_cell(const ResultList &list, int column)
{
    const std::optional<RowId> id = list.current_row_id();
    if (!id) {
        return {};
    }
    const std::optional<CellStart> start = list.cell_start_by_id(*id, column, MainHandlers::kDetailsBytes);
    if (!start) {
        return {};
    }
    return start->cut ? start->text + Text(kCutMark) : start->text;
}

} // namespace

void MainHandlers::bind_list()
{
    ReportListEvents *events = window_.list_events();
    connect(events, &ReportListEvents::current_row_changed, this, &MainHandlers::show_row_summary);
    connect(events, &ReportListEvents::clicked, this, &MainHandlers::show_row_marc);
    connect(events, &ReportListEvents::header_clicked, this, &MainHandlers::on_header_clicked);
    connect(events, &ReportListEvents::check_toggled, this, &MainHandlers::on_check_toggled);
    connect(events, &ReportListEvents::double_clicked, this, [this](int, int, int) { open_result_text(); });
    connect(events, &ReportListEvents::right_button_released, this,
            [this](int x, int y, int) { open_cell_editor(x, y); });
    connect(&window_, &MainWindow::cell_editor_focus_lost, this, &MainHandlers::commit_cell_editor);
}

// The lines of row_summary_line and row_marc_line, from the cells' starts.
void MainHandlers::show_row_summary()
{
    Text line = details_cell(list_, column::kIsbn) + "#";
    const Text gift = details_cell(list_, column::kGift);
    if (!gift.empty()) {
        line += "赠品:"_gbk + gift;
    }
    ui::set_text(window_.details(), line);
}

void MainHandlers::show_row_marc()
{
    ui::set_text(window_.details(),
                 details_cell(list_, column::kIsbn) + "########" + details_cell(list_, column::kMarc));
}

void MainHandlers::on_header_clicked(int column)
{
    // A value column sorts ascending when its title held ↓ before the click.
    const bool ascending = find_text(header_.title(column), kArrowDown) != std::string_view::npos;
    const HeaderClickOutcome outcome = on_column_header_clicked(list_, header_, column);
    if (outcome.retitled_column) {
        window_.model()->set_column_title(*outcome.retitled_column, header_.title(*outcome.retitled_column));
    }
    refresh();
    if (outcome.sorted) {
        sort_column_ = column;
        sort_descending_ = column == column::kIsbn ? header_.check_sort_descending() : !ascending;
        Q_EMIT facts_changed();
    }
}

void MainHandlers::on_check_toggled(int row, int checked)
{
    // The Shift key as it is held now, as the toggle arrives.
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    extend_check_range(list_, static_cast<std::size_t>(row), checked != 0, shift);
    refresh();
    if (marking_runs_ > 0) {
        show_marking_run_reason(); // the run's next selection replaces this mark
    }
}

void MainHandlers::open_cell_editor(int x, int y)
{
    ReportListEvents *events = window_.list_events();
    CellHitInfo &hit = state_.cell_hit;
    const ListHit found = events->hit_test(QPoint(x, y));
    hit.x = x;
    hit.y = y;
    hit.flags = found.row >= 0 ? kHitOnItem : kHitNowhere;
    hit.row = found.row;
    hit.column = found.column;
    const QPoint item = found.row >= 0 ? events->item_position(found.row).value_or(QPoint()) : QPoint();

    std::array<int, kColumnCount> widths{};
    for (int column = 0; column < kColumnCount; ++column) {
        widths[static_cast<std::size_t>(column)] = window_.column_width(column);
    }
    const QRect list_place = window_.report_list()->geometry();
    const EditorPlacement placement =
        lorvane::open_cell_editor(list_, hit, item.x(), item.y(), {list_place.x(), list_place.y(), widths});
    if (!placement.open) {
        return;
    }
    if (placement.text.size() > kEditorBytes) {
        show_status(status_stamp() + "内容过长，无法编辑"_gbk);
        return;
    }
    QLineEdit *editor = window_.cell_editor();
    editor->setGeometry(placement.left, placement.top, placement.width, placement.height);
    ui::set_text(editor, placement.text);
    editor->show();
    editor->raise();
    events->set_redraw(false);
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

void MainHandlers::commit_cell_editor()
{
    QLineEdit *editor = window_.cell_editor();
    if (!editor->isVisible()) {
        return; // the focus left an editor that was already closed
    }
    // Only what the user changed is written. An untouched editor writes nothing: its text went
    // through Qt's Unicode (bytes GBK cannot carry back become '?') and may be older than the
    // cell, which a lookup can have written meanwhile.
    if (editor->isModified()) {
        lorvane::commit_cell_editor(list_, state_.cell_hit, ui::text_of(editor));
    }
    editor->hide();
    window_.list_events()->set_redraw(true);
    refresh();
}

void MainHandlers::open_result_text()
{
    const std::optional<std::size_t> current = list_.current_row();
    if (!current) {
        return;
    }
    const Text text = list_.cell(*current, column::kResult);
    if (!text.empty()) {
        // Web addresses go to the system; anything else is refused with a message.
        runtime_.open_url(text);
    }
}

} // namespace lorvane::app
