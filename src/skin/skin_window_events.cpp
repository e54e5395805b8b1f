// SkinEngine window events: what a themed window's events mean to the caption logic, and carrying
// out its effects (moves, resizes, cursors, tooltips, repaints, the fade timer).
#include "skin/skin_engine.h"

#include "skin/device_pixels.h"
#include "skin/skin_engine_shared.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <utility>

namespace lorvane::skin {
namespace {

// Maps a resize zone to the edges handed to startSystemResize; a corner zone combines its two
// edges (TopLeft gives TopEdge | LeftEdge), and None gives no edges at all.
Qt::Edges edges_of(ResizeZone zone)
{
    switch (zone) {
    case ResizeZone::Left:
        return Qt::LeftEdge;
    case ResizeZone::Right:
        return Qt::RightEdge;
    case ResizeZone::Top:
        return Qt::TopEdge;
    case ResizeZone::Bottom:
        return Qt::BottomEdge;
    case ResizeZone::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case ResizeZone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeZone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case ResizeZone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeZone::None:
        break;
    }
    return {};
}

// Picks the pointer shape over a resize zone: sides get horizontal or vertical arrows, the
// TopLeft/BottomRight diagonal gets SizeFDiagCursor, the other diagonal SizeBDiagCursor, and None
// falls back to the plain arrow.
Qt::CursorShape cursor_of(ResizeZone zone)
{
    switch (zone) {
    case ResizeZone::Left:
    case ResizeZone::Right:
        return Qt::SizeHorCursor;
    case ResizeZone::Top:
    case ResizeZone::Bottom:
        return Qt::SizeVerCursor;
    case ResizeZone::TopLeft:
    case ResizeZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizeZone::TopRight:
    case ResizeZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizeZone::None:
        break;
    }
    return Qt::ArrowCursor;
}

// The largest the window may be: the screen's size (as when it was themed), the screen's area
// without the task bars while maximised.
QSize maximum_size(const SkinWindow &record)
{
    const QWidget *window = record.window.data();
    const QScreen *screen = window != nullptr ? window->screen() : nullptr;
    // With no window or no screen, the stored size is returned even while maximised.
    if (record.caption.maximised && screen != nullptr) {
        return screen->availableGeometry().size();
    }
    return {record.max_width, record.max_height};
}

} // namespace

// The tooltip text of a caption button kind; Close, and any value the switch does not name, reach
// the text after the switch.
QString tooltip_text(CaptionButtonKind kind)
{
    switch (kind) {
    case CaptionButtonKind::Minimise:
        return QString::fromUtf8("最小化");
    case CaptionButtonKind::Maximise:
        return QString::fromUtf8("最大化");
    case CaptionButtonKind::Close:
        break;
    }
    return QString::fromUtf8("关闭");
}

// A window's events go to window_event only if it has a record: id_of gives 0 for an unknown
// window and find(0) gives null. Returning true ends the event here; false lets the widget handle
// it as usual.
bool SkinEngine::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr) {
        return false;
    }
    if (widget->isWindow()) {
        const int id = windows_.id_of(widget);
        if (SkinWindow *record = windows_.find(id)) {
            return window_event(id, *record, event);
        }
        return false;
    }
    // A themed control.
    // A double click on a push button, check box or radio button gives no second click.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (qobject_cast<QPushButton *>(widget) != nullptr || qobject_cast<QCheckBox *>(widget) != nullptr ||
         qobject_cast<QRadioButton *>(widget) != nullptr)) {
        return true;
    }
    return false;
}

// Turns one event of a themed window into caption state and effects. Most cases return false so
// the window still handles the event itself, while Paint, the double click and ToolTip return true
// and end it here.
bool SkinEngine::window_event(int id, SkinWindow &record, QEvent *event)
{
    QWidget &window = *record.window;
    CaptionState &caption = record.caption;
    switch (event->type()) {
    case QEvent::Paint: {
        // A minimised window paints nothing, and the event is consumed.
        if (caption.minimised) {
            return true;
        }
        const qreal ratio = device_ratio(window);
        // The buffer is rebuilt when marked dirty, when the device pixel ratio changed, or when
        // its size no longer matches the window in device pixels: an 800x600 window at ratio 1.5
        // needs a 1200x900 buffer.
        if (record.dirty || record.ratio != ratio || record.back_buffer.size() != device_size(window.size(), ratio)) {
            compose_window(id);
        }
        // The buffer's device pixels onto the window's one for one: the painter maps the
        // logical rectangle back by the same ratio, and clips to the region being painted.
        QPainter painter(&window);
        // Source mode copies the buffer's pixels, alpha included, instead of blending them over
        // what the window held.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(record.back_buffer.size()) / record.ratio), record.back_buffer);
        return true;
    }
    case QEvent::ScreenChangeInternal:
        // Another screen may have another device pixel ratio: composed again at the next paint.
        record.dirty = true;
        window.update();
        return false;
    case QEvent::Show:
        // A show that ends a minimise only clears the flag and keeps the buffer; any other show
        // composes afresh and schedules a repaint.
        if (caption.minimised) {
            caption.minimised = false;
        } else {
            compose_window(id);
            window.update();
        }
        return false;
    case QEvent::Resize: {
        caption.hovered = 0;
        caption.client_width = window.width();
        caption.client_height = window.height();
        // The first resize while first_size_pending is set only clears that flag; each later
        // resize marks the buffer dirty.
        if (settings_.first_size_pending) {
            settings_.first_size_pending = false;
        } else {
            record.dirty = true;
        }
        // Buttons are laid out again for the new width, and button i's rectangle is registered as
        // tooltip tool i + 1, so tool ids start at 1.
        layout_caption_buttons(caption.strip, window.width());
        for (std::size_t i = 0; i < caption.strip.buttons.size(); ++i) {
            const ButtonRect &r = caption.strip.buttons[i].rect;
            record.tooltip.set_tool_rect(static_cast<std::uint32_t>(i + 1), QRect(r.x, r.y, r.width, r.height));
        }
        return false;
    }
    case QEvent::WindowStateChange:
        caption.maximised = window.isMaximized();
        caption.minimised = window.isMinimized();
        record.dirty = true;
        // On a return to normal, a size saved by the Maximise action becomes fixed again, and
        // exchange clears it so it is used once; otherwise a resizable window's maximum follows
        // maximum_size.
        if (!caption.maximised && !caption.minimised && record.fixed_size.isValid()) {
            window.setFixedSize(std::exchange(record.fixed_size, QSize()));
        } else if (window.minimumSize() != window.maximumSize()) {
            window.setMaximumSize(maximum_size(record));
        }
        return false;
    case QEvent::WindowTitleChange:
        // Only the title is redrawn into the existing buffer, and only if the buffer exists and is
        // current; a dirty buffer is recomposed whole at the next paint anyway.
        if (record.show_title && caption.has_caption && !record.back_buffer.isNull() && !record.dirty) {
            draw_title(id, false, window.windowTitle());
        }
        return false;
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Positions are window-relative logical pixels rounded to whole points; the caption logic
        // answers with effects that carry_out performs.
        carry_out(id, record, on_mouse_move(caption, hit_, p.x(), p.y()));
        return false;
    }
    case QEvent::Enter:
        on_mouse_hover(caption);
        return false;
    case QEvent::Leave:
        carry_out(id, record, on_mouse_leave(caption));
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button reaches the caption logic; other presses pass through untouched.
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        const QPoint p = mouse->position().toPoint();
        carry_out(id, record, on_button_press(caption, hit_, p.x(), p.y()));
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            carry_out(id, record, on_button_release(caption, hit_));
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            carry_out(id, record, on_double_click(caption, mouse->position().toPoint().y()));
        }
        return true; // not a second press
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<std::uint32_t> tool = record.tooltip.tool_at(help->pos())) {
            // tool_at gives the 1-based tool id set at resize, hence the - 1 when indexing the
            // button strip; the tip stays while the pointer is inside that button's rectangle.
            const ButtonRect &r = caption.strip.buttons[*tool - 1].rect;
            QToolTip::showText(help->globalPos(), tooltip_text(caption.strip.buttons[*tool - 1].kind), &window,
                               QRect(r.x, r.y, r.width, r.height));
        } else {
            // Outside every button any shown tip is hidden; the event is consumed either way.
            QToolTip::hideText();
        }
        return true;
    }
    default:
        return false;
    }
}

// Performs the effects in list order against one window. A Close action returns at once, so any
// effects after it are dropped.
void SkinEngine::carry_out(int id, SkinWindow &record, const Effects &effects)
{
    using Kind = CaptionEffect::Kind;
    QWidget &window = *record.window;
    for (const CaptionEffect &effect : effects) {
        switch (effect.kind) {
        case Kind::TrackPointer:
            // Qt sends enter and leave by itself; a move without an enter still means inside.
            on_mouse_hover(record.caption);
            break;
        case Kind::StartTimer:
            record.timer->start();
            break;
        case Kind::StopTimer:
            record.timer->stop();
            break;
        case Kind::DrawButton:
            // DrawButton draws the button at its position with the effect's alpha; DrawPressed
            // draws it pressed with alpha 0.
            draw_caption_button(id, effect.position, false, false, effect.alpha);
            break;
        case Kind::DrawPressed:
            draw_caption_button(id, effect.position, false, true, 0);
            break;
        case Kind::Drag:
            if (QWindow *handle = window.windowHandle()) {
                handle->startSystemMove();
            }
            break;
        case Kind::Resize:
            // Marked dirty before the system resize starts, so the next paint recomposes at
            // whatever size results.
            record.dirty = true;
            if (QWindow *handle = window.windowHandle()) {
                handle->startSystemResize(edges_of(effect.zone));
            }
            break;
        case Kind::Cursor:
            if (effect.zone == ResizeZone::None) {
                window.unsetCursor();
            } else {
                window.setCursor(cursor_of(effect.zone));
            }
            break;
        case Kind::Action:
            switch (caption_button_action(record.caption, effect.position)) {
            case ButtonAction::Close:
                window.close();
                return; // the window may be gone
            case ButtonAction::Maximise:
                record.dirty = true;
                // A fixed-size window (minimum equals maximum) cannot grow as it is: its size is
                // saved in fixed_size and its minimum lifted. maximised is set early so
                // maximum_size returns the available screen area. WindowStateChange makes the size
                // fixed again on the return to normal.
                if (window.minimumSize() == window.maximumSize()) {
                    record.fixed_size = window.minimumSize();
                    window.setMinimumSize(0, 0);
                    record.caption.maximised = true;
                    window.setMaximumSize(maximum_size(record));
                }
                window.showMaximized();
                break;
            case ButtonAction::Restore:
                record.dirty = true;
                window.showNormal();
                break;
            case ButtonAction::Minimise:
                record.dirty = true;
                window.showMinimized();
                break;
            case ButtonAction::None:
                break;
            }
            break;
        }
    }
}

// One tick of a window's fade: ids with no record, or whose window is gone, are ignored; otherwise
// the tick is counted and the effects from on_timer are carried out.
void SkinEngine::fade_tick(int id)
{
    SkinWindow *record = windows_.find(id);
    if (record == nullptr || !record->window) {
        return;
    }
    ++record->timer_ticks;
    carry_out(id, *record, on_timer(record->caption));
}

} // namespace lorvane::skin
