/*
 * Sits between the QTableView, its model and the ResultList. An event filter on the view and its
 * viewport handles check-box clicks and the space bar itself, and it reports left and right
 * releases and double-clicks as queued signals. Two connections keep the current row the same in
 * the view and in the list. A user move in the view sets the list's row and emits
 * current_row_changed. A move that the model reports is applied to the view with applying_ set, so
 * it does not come back as a user move. pressed_box_row_ carries a check-box press over to its
 * release.
 */
#include "app/report_list_events.h"

#include "app/key_codes.h"
#include "app/result_list_model.h"
#include "worklist/result_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace lorvane::app {

ReportListEvents::ReportListEvents(QTableView &view, ResultListModel &model, ResultList &list)
    : QObject(&view), view_(view), view_object_(&view), viewport_(view.viewport()), model_(model), list_(list)
{
    view_.installEventFilter(this);
    viewport_->installEventFilter(this);
    connect(view_.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { on_view_current_changed(current.isValid() ? current.row() : -1); });
    connect(view_.horizontalHeader(), &QHeaderView::sectionClicked, this, &ReportListEvents::header_clicked);
    connect(&model_, &ResultListModel::check_toggled, this, &ReportListEvents::check_toggled);
    connect(&model_, &ResultListModel::current_row_changed, this, &ReportListEvents::on_list_current_changed);
}

ReportListEvents::~ReportListEvents() = default;

void ReportListEvents::on_view_current_changed(int row)
{
    // Set while set_current_row moves the view; without this check, that move would be written
    // back to the list and announced as the user's.
    if (applying_) {
        return;
    }
    list_.set_current_row(row >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(row)) : std::nullopt);
    Q_EMIT current_row_changed();
}

void ReportListEvents::on_list_current_changed(int row, bool scroll_into_view)
{
    const QModelIndex current = view_.currentIndex();
    // When the view already shows that row and no scroll is asked, nothing is applied, so the
    // selection the user made is left as it is.
    if ((current.isValid() ? current.row() : -1) == row && !scroll_into_view) {
        return;
    }
    set_current_row(row, scroll_into_view);
}

void ReportListEvents::set_current_row(int row, bool scroll_into_view)
{
    applying_ = true;
    if (row < 0 || row >= model_.rowCount()) {
        view_.selectionModel()->clearCurrentIndex();
        view_.clearSelection();
    } else {
        // Keeps the column of the focus cell, so a row change does not send the focus to column 0;
        // with no current index, column 0 is used.
        const int column = view_.currentIndex().isValid() ? view_.currentIndex().column() : 0;
        const QModelIndex index = model_.index(row, column);
        view_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (scroll_into_view) {
            view_.scrollTo(index);
        }
    }
    applying_ = false;
}

ListHit ReportListEvents::hit_test(QPoint point) const
{
    const QPoint in_viewport = view_.viewport()->mapFrom(&view_, point);
    // A point on the header or the frame, outside the viewport, gives row and column -1.
    if (!view_.viewport()->rect().contains(in_viewport)) {
        return {};
    }
    const QModelIndex index = view_.indexAt(in_viewport);
    if (!index.isValid()) {
        // Below the last row the column under the point is still given, with row -1; past the last
        // column, columnAt gives -1 as well.
        return {-1, view_.columnAt(in_viewport.x())};
    }
    return {index.row(), index.column()};
}

std::optional<QPoint> ReportListEvents::item_position(int row) const
{
    if (row < 0 || row >= model_.rowCount()) {
        return std::nullopt;
    }
    const int y = view_.rowViewportPosition(row);
    // The left edge sits at minus the horizontal scroll, e.g. -120 when scrolled by 120 pixels, so
    // the point can lie left of the widget.
    const int x = -view_.horizontalScrollBar()->value();
    return view_.viewport()->mapTo(&view_, QPoint(x, y));
}

void ReportListEvents::set_redraw(bool enabled)
{
    view_.viewport()->setUpdatesEnabled(enabled);
    // Turning redraw back on repaints the whole viewport, so rows changed while updates were off
    // are drawn.
    if (enabled) {
        view_.viewport()->update();
    }
}

bool ReportListEvents::redraw_enabled() const
{
    return view_.viewport()->updatesEnabled();
}

QRect ReportListEvents::check_box_rect(int row) const
{
    if (row < 0 || row >= model_.rowCount()) {
        return {};
    }
    const QModelIndex index = model_.index(row, 0);
    // The style is asked where the check indicator sits inside the item's rectangle, given an
    // option that has both a check indicator and the item's display text.
    QStyleOptionViewItem option;
    option.initFrom(&view_);
    option.rect = view_.visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = model_.data(index).toString();
    return view_.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view_);
}

bool ReportListEvents::handle_check_box_mouse(QEvent::Type type, QPoint in_viewport)
{
    const QModelIndex index = view_.indexAt(in_viewport);
    const bool on_box = index.isValid() && index.column() == 0 && check_box_rect(index.row()).contains(in_viewport);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A press elsewhere clears the remembered row, so a release that ends on a box after a
        // press off it toggles nothing.
        pressed_box_row_ = on_box ? index.row() : -1;
        return on_box;
    }
    // The release: toggles only when it ends on the box the press began on.
    const int pressed = pressed_box_row_;
    pressed_box_row_ = -1;
    // A release with no box press before it is left to the list.
    if (pressed < 0) {
        return false;
    }
    // The mark is read back from the model and set to the opposite; setData emits check_toggled. A
    // release off the box still returns true, so the list never sees the end of a box press.
    if (on_box && index.row() == pressed) {
        const QModelIndex box = model_.index(pressed, 0);
        const bool checked = model_.data(box, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        model_.setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return true;
}

bool ReportListEvents::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointers are compared before the event's type is known: the filter also sees the
    // events of a view that is being destroyed.
    if (watched == viewport_) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool box =
                mouse->button() == Qt::LeftButton && handle_check_box_mouse(type, mouse->position().toPoint());
            if (type == QEvent::MouseButtonPress) {
                // A press off any box goes on to the list, which moves the current row.
                return box || QObject::eventFilter(watched, event);
            }
            // Mapped into the view's own coordinates, frame and header included, before queuing,
            // so the signals carry the point where the button acted.
            const QPoint point = viewport_->mapTo(&view_, mouse->position().toPoint());
            const int modifiers = modifier_bits(mouse->modifiers());
            // Each is reported after the list has handled the mouse itself (the current row
            // moves on the press, a check box toggles on the release).
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                QMetaObject::invokeMethod(this, &ReportListEvents::clicked, Qt::QueuedConnection);
            } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
                QMetaObject::invokeMethod(
                    this, [this, point, modifiers] { Q_EMIT right_button_released(point.x(), point.y(), modifiers); },
                    Qt::QueuedConnection);
            } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                QMetaObject::invokeMethod(
                    this, [this, point, modifiers] { Q_EMIT double_clicked(point.x(), point.y(), modifiers); },
                    Qt::QueuedConnection);
            }
            // The list itself never sees a click on a check box: it would move the current row.
            if (box) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    // The view's pointer is checked before the event type, for the same reason as with the
    // viewport.
    if (watched == view_object_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // The space bar toggles the check box of the focused row, wherever the focus cell is.
            const QModelIndex current = view_.currentIndex();
            if (current.isValid()) {
                const QModelIndex box = model_.index(current.row(), 0);
                const bool checked = model_.data(box, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
                model_.setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            // Swallowed even with no current row, so the view never handles the space bar itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lorvane::app
