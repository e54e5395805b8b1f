#pragma once
// The events of the report list 超级列表框1 as the handlers receive them, and what the list
// offers them: the current row kept in step with ResultList, hit-testing, item positions,
// suspended redrawing.
//
// Coordinates are in the list widget's own client area (its frame and column header
// included), so that the list's position in the window plus an item position places a
// control over that item.
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QTableView;

namespace lorvane {
class ResultList;
}

namespace lorvane::app {

class ResultListModel;

struct ListHit {
    int row = -1; // -1: no row under the point
    int column = -1;
};

class ReportListEvents final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportListEvents)

public:
    ReportListEvents(QTableView &view, ResultListModel &model, ResultList &list);
    ~ReportListEvents() override;

    ListHit hit_test(QPoint point) const;
    // Top left of the row's item (its first column, scrolled as shown), or nothing.
    std::optional<QPoint> item_position(int row) const;
    void set_redraw(bool enabled);
    bool redraw_enabled() const;
    // Makes `row` current (selected and focused), as the code sets it; no current-row event.
    void set_current_row(int row, bool scroll_into_view);

Q_SIGNALS:
    // The user moved the current row (mouse or keyboard).
    void current_row_changed();
    // Left button released anywhere in the list (after the current row moved, for a click on a
    // row).
    void clicked();
    void header_clicked(int column);
    // A check box toggled by a click or the space bar; the mark has already changed. A click on
    // a check box leaves the current row where it was, as the report list of the original did.
    void check_toggled(int row, int checked);
    // Modifier bits: 1 Ctrl, 2 Shift, 4 Alt.
    void double_clicked(int x, int y, int modifiers);
    void right_button_released(int x, int y, int modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void on_view_current_changed(int row);
    // The check box of `row` in viewport coordinates, or an empty rectangle.
    QRect check_box_rect(int row) const;
    // A left press, release or double-click on a row's check box: toggles the mark on the
    // release without moving the current row. True when the event was the box's.
    bool handle_check_box_mouse(QEvent::Type type, QPoint in_viewport);
    void on_list_current_changed(int row, bool scroll_into_view);

    QTableView &view_;
    QObject *view_object_;
    QWidget *viewport_;
    ResultListModel &model_;
    ResultList &list_;
    bool applying_ = false;    // the code, not the user, moves the current row
    int pressed_box_row_ = -1; // the row whose check box the left button went down on
};

} // namespace lorvane::app
