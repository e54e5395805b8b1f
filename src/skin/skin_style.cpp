#include "skin/skin_style.h"

#include "skin/skin_engine.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace lorvane::skin {
namespace {

QColor accent_colour(const SkinEngine &engine, int alpha)
{
    return QColor::fromRgba(to_argb(engine.settings().accent, alpha, true));
}

QPainterPath rounded(const QRectF &box, qreal corner)
{
    QPainterPath path;
    path.addRoundedRect(box, corner / 2, corner / 2);
    return path;
}

// A gradient along a box: top to bottom for a horizontal control, left to right for a
// vertical one.
QLinearGradient across(const QRectF &box, bool horizontal, const QColor &from, const QColor &to)
{
    QLinearGradient gradient =
        horizontal ? QLinearGradient(box.topLeft(), box.bottomLeft()) : QLinearGradient(box.topLeft(), box.topRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QLinearGradient vertical(const QRectF &box, const QColor &top, const QColor &bottom)
{
    return across(box, true, top, bottom);
}

// A pixel-aligned box for 1-pixel strokes (GDI+'s pixel centres are Qt's half pixels).
QRectF stroke_box(const QRect &rect)
{
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

// One of the four arrow pictures centred in a box; a disabled arrow is faint.
void draw_arrow(QPainter &painter, const QImage &arrow, const QRect &box, bool enabled)
{
    const QSize size = arrow.deviceIndependentSize().toSize();
    const QPoint at(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height() + 1) / 2);
    painter.save();
    if (!enabled) {
        painter.setOpacity(0.35);
    }
    painter.drawImage(at, arrow);
    painter.restore();
}

// The hot and pressed looks shared by the small parts (drop button, up-down halves, thumb,
// tabs): the push button's, over `shape`.
void paint_hot(const SkinEngine &engine, QPainter &painter, const QPainterPath &shape, const QRectF &box)
{
    painter.fillPath(shape, vertical(box, accent_colour(engine, 60), accent_colour(engine, 10)));
}
void paint_pressed(const SkinEngine &engine, QPainter &painter, const QPainterPath &shape, const QRectF &box)
{
    painter.fillPath(shape, vertical(box, accent_colour(engine, 60), QColor(255, 255, 255, 100)));
}

// A soft glow of a few widening strokes along a shape.
void glow(QPainter &painter, const QPainterPath &shape, const QColor &colour, int passes)
{
    for (int pass = passes; pass >= 1; --pass) {
        painter.strokePath(shape, QPen(colour, pass * 1.5));
    }
}

void paint_push_button(const SkinEngine &engine, const QStyleOption &option, QPainter &painter)
{
    const QRectF r = stroke_box(option.rect);
    const QPainterPath shape = rounded(r, 5);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool hot = option.state.testFlag(QStyle::State_MouseOver);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const bool pressed = option.state.testFlag(QStyle::State_Sunken) || option.state.testFlag(QStyle::State_On);
    painter.fillPath(shape, QColor(255, 255, 255, 120));
    if (!enabled) {
        painter.fillPath(shape, QColor(192, 192, 192));
        QLinearGradient face(r.topLeft(), r.bottomLeft());
        face.setColorAt(0, QColor(255, 255, 255, 50));
        face.setColorAt(0.5, QColor(0, 0, 0, 10));
        face.setColorAt(1, QColor(255, 255, 255, 50));
        painter.fillPath(shape, face);
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 80), 1));
        return;
    }
    painter.fillPath(shape, vertical(r, QColor(255, 255, 255, 0), QColor(0x80, 0x80, 0x80, 60)));
    QPainterPath upper;
    upper.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height() / 2), 2.5, 2.5);
    painter.fillPath(upper, vertical(upper.boundingRect(), QColor(255, 255, 255, 50), QColor(255, 255, 255, 10)));
    if (hot) {
        paint_hot(engine, painter, shape, r);
        painter.strokePath(shape, QPen(accent_colour(engine, 255), 1));
    } else if (focused) {
        // A three-pass glow of RGB(34, 202, 221) at alpha 120, as the original program draws it.
        glow(painter, shape, QColor(34, 202, 221, 120), 3);
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 70), 1));
    } else {
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 120), 1));
    }
    if (pressed) {
        const QRectF inner = QRectF(option.rect).adjusted(2, 2, -3, -3);
        paint_pressed(engine, painter, rounded(inner, 5), inner);
    }
}

void paint_check_box(const SkinEngine &engine, const QStyleOption &option, QPainter &painter, bool radio)
{
    const QRect r = option.rect;
    const bool hot = option.state.testFlag(QStyle::State_MouseOver);
    const bool checked = option.state.testFlag(QStyle::State_On);
    if (radio) {
        const QRectF circle(r.x() + 0.5, r.y() + (r.height() - 12) / 2.0 + 0.5, 12, 12);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
        painter.drawEllipse(circle);
        if (hot) {
            QPainterPath ring;
            ring.addEllipse(circle);
            painter.fillPath(ring, vertical(circle, accent_colour(engine, 100), QColor(0, 0, 0, 0)));
            glow(painter, ring, QColor(34, 202, 221, 30), 2);
            painter.strokePath(ring, QPen(accent_colour(engine, 255), 1));
        }
        if (checked) {
            const QRectF dot = circle.adjusted(3, 3, -3, -3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(vertical(dot, QColor(255, 255, 255, 100), QColor(0, 0, 0, 200)));
            painter.drawEllipse(dot);
        }
        return;
    }
    const QPoint at(r.x(), r.y() + (r.height() - 13) / 2);
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.drawImage(at, engine.check_picture(false, ratio));
    if (checked) {
        painter.drawImage(at, engine.check_picture(true, ratio)); // covers the unchecked box
    }
    if (hot) {
        const QRectF box(at.x() + 0.5, at.y() + 0.5, 12, 12);
        const QPainterPath square = rounded(box, 3);
        painter.fillPath(square, vertical(box, accent_colour(engine, 100), QColor(0, 0, 0, 0)));
        glow(painter, square, QColor(34, 202, 221, 30), 2);
        painter.strokePath(square, QPen(accent_colour(engine, 255), 1));
    }
}

// Edit frames: hot 2 pixels of the accent at alpha 180, focused 1 pixel, else black at 80.
void paint_edit_frame(const SkinEngine &engine, const QStyleOption &option, QPainter &painter)
{
    const QRectF r = option.rect;
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    if (enabled && option.state.testFlag(QStyle::State_MouseOver)) {
        painter.setPen(QPen(accent_colour(engine, 180), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    } else if (enabled && option.state.testFlag(QStyle::State_HasFocus)) {
        painter.setPen(QPen(accent_colour(engine, 180), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(stroke_box(option.rect));
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, 80), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(stroke_box(option.rect));
    }
}

QColor veil_or_base(const SkinEngine &engine, const QStyleOption &option)
{
    if (engine.settings().answers_colours()) {
        return {255, 255, 255, engine.settings().veil_alpha};
    }
    return option.palette.color(QPalette::Base);
}

// The edit of a spin box or combo box: the composite control paints its face and frame.
bool is_inner_edit(const QWidget *widget)
{
    if (widget == nullptr || widget->parentWidget() == nullptr) {
        return false;
    }
    const QWidget *parent = widget->parentWidget();
    return qobject_cast<const QAbstractSpinBox *>(parent) != nullptr ||
           qobject_cast<const QComboBox *>(parent) != nullptr;
}

// Combo box: the veil, the accent frame when hot or focused (a frame at alpha 150 over a face
// glow from alpha 30, the drop button lit from alpha 100), the drop button with the down arrow.
void paint_combo_box(const SkinEngine &engine, const QStyle &style, const QStyleOptionComboBox &combo,
                     QPainter &painter, const QWidget *widget)
{
    const bool enabled = combo.state.testFlag(QStyle::State_Enabled);
    const bool lit =
        enabled && (combo.state.testFlag(QStyle::State_MouseOver) || combo.state.testFlag(QStyle::State_HasFocus));
    const bool pressed =
        enabled &&
        (combo.state.testFlag(QStyle::State_On) ||
         (combo.state.testFlag(QStyle::State_Sunken) && combo.activeSubControls.testFlag(QStyle::SC_ComboBoxArrow)));
    const QRectF r = stroke_box(combo.rect);
    painter.fillRect(combo.rect, veil_or_base(engine, combo));
    if (lit) {
        painter.fillRect(combo.rect, vertical(combo.rect, accent_colour(engine, 30), QColor(0, 0, 0, 0)));
    }
    if (combo.frame) {
        const QColor frame = lit ? accent_colour(engine, 150) : QColor(0, 0, 0, enabled ? 100 : 60);
        painter.strokePath(rounded(r, 3), QPen(frame, 1));
    }
    if (!combo.subControls.testFlag(QStyle::SC_ComboBoxArrow)) {
        return;
    }
    const QRect arrow_box = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, widget);
    const QRectF button = QRectF(arrow_box).adjusted(0.5, 2.5, -2.5, -2.5);
    const QPainterPath face = rounded(button, 3);
    painter.fillPath(face, QColor(255, 255, 255, 160));
    if (pressed) {
        paint_pressed(engine, painter, face, button);
    } else if (lit) {
        painter.fillPath(face, vertical(button, accent_colour(engine, 100), accent_colour(engine, 10)));
    }
    painter.strokePath(face, QPen(pressed || lit ? accent_colour(engine, 150) : QColor(0, 0, 0, 50), 1));
    draw_arrow(painter, engine.arrow_picture(0, painter.device()->devicePixelRatio()), arrow_box, enabled);
}

// Up-down halves: each a white alpha 160 face with corner 3 and its arrow; the hot half lit
// with the accent, the pressed one pressed in, a half that cannot step faint.
void paint_up_down(const SkinEngine &engine, const QStyle &style, const QStyleOptionSpinBox &spin, QPainter &painter,
                   const QWidget *widget)
{
    if (spin.buttonSymbols == QAbstractSpinBox::NoButtons) {
        return;
    }
    const bool enabled = spin.state.testFlag(QStyle::State_Enabled);
    const bool sunken = spin.state.testFlag(QStyle::State_Sunken);
    struct Half {
        QStyle::SubControl part;
        int arrow;
        QAbstractSpinBox::StepEnabledFlag step;
    };
    for (const Half half : {Half{QStyle::SC_SpinBoxUp, 1, QAbstractSpinBox::StepUpEnabled},
                            Half{QStyle::SC_SpinBoxDown, 0, QAbstractSpinBox::StepDownEnabled}}) {
        if (!spin.subControls.testFlag(half.part)) {
            continue;
        }
        const QRect area = style.subControlRect(QStyle::CC_SpinBox, &spin, half.part, widget);
        const QRectF box = stroke_box(area);
        const QPainterPath shape = rounded(box, 3);
        const bool can_step = enabled && spin.stepEnabled.testFlag(half.step);
        const bool active = can_step && spin.activeSubControls.testFlag(half.part);
        painter.fillPath(shape, QColor(255, 255, 255, 160));
        if (active && sunken) {
            paint_pressed(engine, painter, shape, box);
            painter.strokePath(shape, QPen(accent_colour(engine, 255), 1));
        } else if (active) {
            paint_hot(engine, painter, shape, box);
            painter.strokePath(shape, QPen(accent_colour(engine, 255), 1));
        }
        draw_arrow(painter, engine.arrow_picture(half.arrow, painter.device()->devicePixelRatio()), area, can_step);
    }
}

// Track bar: the rounded channel (white alpha 160 to black alpha 30 across it, outlined in black
// alpha 30 outside and 50 along it), the thumb (white alpha 160 face, black alpha 90 edge, the
// accent at alpha 200 in its middle), the control's rounded outline when control_outline is set.
void paint_channel(const QStyleOptionSlider &slider, const QRect &groove, QPainter &painter)
{
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const QRectF channel = horizontal ? QRectF(groove.x() + 2, groove.center().y() - 1.5, groove.width() - 4, 4)
                                      : QRectF(groove.center().x() - 1.5, groove.y() + 2, 4, groove.height() - 4);
    const QPainterPath shape = rounded(channel, 3);
    painter.fillPath(shape, across(channel, horizontal, QColor(255, 255, 255, 160), QColor(0, 0, 0, 30)));
    painter.strokePath(rounded(channel.adjusted(-1, -1, 1, 1), 4), QPen(QColor(0, 0, 0, 30), 1));
    painter.strokePath(shape, QPen(QColor(0, 0, 0, 50), 1));
}

void paint_thumb(const SkinEngine &engine, const QStyleOptionSlider &slider, const QRect &handle, QPainter &painter)
{
    const bool enabled = slider.state.testFlag(QStyle::State_Enabled);
    const bool hot = enabled && slider.state.testFlag(QStyle::State_MouseOver);
    const bool pressed = enabled && slider.state.testFlag(QStyle::State_Sunken) &&
                         slider.activeSubControls.testFlag(QStyle::SC_SliderHandle);
    const QRectF thumb = stroke_box(handle);
    const QPainterPath shape = rounded(thumb, 4);
    const QRectF middle = thumb.adjusted(3, 3, -3, -3);
    if (!enabled) {
        painter.fillPath(shape, QColor(192, 192, 192));
        painter.fillPath(rounded(middle, 3), QColor(0x80, 0x80, 0x80, 120));
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 80), 1));
        return;
    }
    painter.fillPath(shape, QColor(255, 255, 255, 160));
    if (hot || pressed) {
        paint_hot(engine, painter, shape, thumb);
    }
    painter.fillPath(rounded(middle, 3), accent_colour(engine, pressed ? 255 : 200));
    painter.strokePath(shape, QPen(hot || pressed ? accent_colour(engine, 255) : QColor(0, 0, 0, 90), 1));
}

// List-view header items: the veil and a white alpha 80 face; the hot item with the accent
// (an outline at alpha 120 over a gradient from 60 to 10), the pressed item darker; separators
// in black alpha 30.
void paint_header_section(const SkinEngine &engine, const QStyleOptionHeader &header, QPainter &painter)
{
    const QRect r = header.rect;
    const bool enabled = header.state.testFlag(QStyle::State_Enabled);
    const bool hot = enabled && header.state.testFlag(QStyle::State_MouseOver);
    const bool pressed = enabled && header.state.testFlag(QStyle::State_Sunken);
    painter.fillRect(r, veil_or_base(engine, header));
    painter.fillRect(r, QColor(255, 255, 255, 80));
    if (pressed) {
        painter.fillRect(r, vertical(r, QColor(0, 0, 0, 40), QColor(0, 0, 0, 10)));
    }
    if (hot) {
        painter.fillRect(r, vertical(r, accent_colour(engine, 60), accent_colour(engine, 10)));
        painter.setPen(QPen(accent_colour(engine, 120), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(stroke_box(r));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
    if (header.orientation == Qt::Horizontal) {
        const qreal x = r.right() + 0.5;
        painter.drawLine(QPointF(x, r.top() + 3), QPointF(x, r.bottom() - 2));
    } else {
        const qreal y = r.bottom() + 0.5;
        painter.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 2, y));
    }
}

// The container panel: a rounded rectangle outlined in black alpha 40 with an inner one in white
// alpha 100, over the container's white veil (a group box's veil is rounded and its frame starts
// 5 pixels down).
void paint_panel(QPainter &painter, const QRect &box, const SkinContainer *container, bool group_box,
                 const QRegion &open = QRegion())
{
    const QRectF outer = stroke_box(box);
    const QPainterPath outline = rounded(outer, 5);
    if (container != nullptr) {
        const QColor veil(255, 255, 255, container->veil_alpha);
        if (group_box) {
            painter.fillPath(outline, veil);
        } else {
            painter.fillRect(box, veil);
        }
    }
    if (!open.isEmpty()) {
        painter.setClipRegion(QRegion(box) - open, Qt::IntersectClip); // the edge stays open there
    }
    painter.strokePath(outline, QPen(QColor(0, 0, 0, 40), 1));
    painter.strokePath(rounded(outer.adjusted(1, 1, -1, -1), 3), QPen(QColor(255, 255, 255, 100), 1));
}

// A tab above its panel: rounded at its top corners (corner 5), the selected one in the panel's
// veil, the others faint and 2 pixels lower, the hot one lit with the accent.
void paint_tab_shape(const SkinEngine &engine, const QStyleOptionTab &tab, QPainter &painter, const QWidget *widget)
{
    const bool selected = tab.state.testFlag(QStyle::State_Selected);
    const bool hot = tab.state.testFlag(QStyle::State_Enabled) && tab.state.testFlag(QStyle::State_MouseOver);
    QRectF box = QRectF(tab.rect).adjusted(0.5, 0.5, -0.5, 0);
    if (!selected) {
        box.setTop(box.top() + 2);
    }
    QPainterPath shape;
    const qreal n = 5;
    shape.moveTo(box.left(), box.bottom());
    shape.lineTo(box.left(), box.top() + n / 2);
    shape.arcTo(QRectF(box.left(), box.top(), n, n), 180, -90);
    shape.lineTo(box.right() - n / 2, box.top());
    shape.arcTo(QRectF(box.right() - n, box.top(), n, n), 90, -90);
    shape.lineTo(box.right(), box.bottom());
    const SkinContainer *panel = widget != nullptr ? engine.container(widget->parentWidget()) : nullptr;
    const int face_alpha = selected ? (panel != nullptr ? panel->veil_alpha : 160) : 80;
    painter.fillPath(shape, QColor(255, 255, 255, face_alpha));
    if (hot && !selected) {
        paint_hot(engine, painter, shape, box);
    }
    painter.strokePath(shape, QPen(hot ? accent_colour(engine, 255) : QColor(0, 0, 0, 40), 1));
}

} // namespace

double progress_fraction(int position, int low, int high)
{
    if (high <= low) {
        return 0.0;
    }
    const double share = (static_cast<double>(position) - low) / (static_cast<double>(high) - low);
    return qBound(0.0, share, 1.0);
}

SkinStyle::SkinStyle(SkinEngine &engine) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), engine_(engine)
{
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    switch (element) {
    case PE_PanelButtonCommand:
        paint_push_button(engine_, *option, *painter);
        break;
    case PE_FrameFocusRect:
        break; // the focus look is the button's own
    case PE_IndicatorCheckBox:
        paint_check_box(engine_, *option, *painter, false);
        break;
    case PE_IndicatorRadioButton:
        paint_check_box(engine_, *option, *painter, true);
        break;
    case PE_PanelLineEdit:
        if (is_inner_edit(widget)) {
            break; // the spin box or combo box paints the veil and the frame
        }
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(option->rect, veil_or_base(engine_, *option));
        paint_edit_frame(engine_, *option, *painter);
        break;
    case PE_FrameLineEdit:
        if (is_inner_edit(widget)) {
            break;
        }
        painter->setRenderHint(QPainter::Antialiasing, false);
        paint_edit_frame(engine_, *option, *painter);
        break;
    case PE_Frame:
    case PE_FrameWindow: {
        // List-type frames: the accent when hot or focused, black at alpha 90 otherwise.
        const bool lit = option->state.testFlag(State_MouseOver) || option->state.testFlag(State_HasFocus);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(lit ? accent_colour(engine_, 200) : QColor(0, 0, 0, 90), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(stroke_box(option->rect));
        break;
    }
    case PE_FrameGroupBox:
        paint_panel(*painter, option->rect, nullptr, true);
        break;
    case PE_FrameTabWidget:
        paint_panel(*painter, option->rect, engine_.container(widget), false);
        break;
    case PE_FrameTabBarBase:
        break; // the panel's outline is the tabs' base line
    default:
        painter->restore();
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->restore();
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == CE_ProgressBar) {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        if (bar == nullptr) {
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const bool horizontal = bar->state.testFlag(State_Horizontal);
        const QRectF r = QRectF(bar->rect);
        const qreal w = r.width();
        const qreal h = r.height();
        painter->strokePath(rounded(QRectF(r.x() + 0.5, r.y() + 0.5, w - 1, h - 1), 5), QPen(QColor(0, 0, 0, 50), 1));
        const QRectF groove(r.x() + 1, r.y() + 1, w - 2, h - 2);
        painter->fillPath(rounded(groove, 1),
                          across(groove, horizontal, QColor(255, 255, 255, 160), QColor(0, 0, 0, 30)));
        const double share = progress_fraction(bar->progress, bar->minimum, bar->maximum);
        const qreal length = share * (horizontal ? w : h);
        if (length > 0) {
            const QRectF part =
                horizontal ? QRectF(r.x(), r.y(), length, h) : QRectF(r.x(), r.y() + h - length, w, length);
            const QRectF fill(part.x() + 1, part.y() + 1, qMax<qreal>(part.width() - 3, 1),
                              qMax<qreal>(part.height() - 3, 1));
            const QPainterPath shape = rounded(fill, 3);
            painter->fillPath(shape, across(fill, horizontal, QColor(255, 255, 255, 90), accent_colour(engine_, 255)));
            painter->strokePath(shape, QPen(accent_colour(engine_, 150), 1));
        }
        painter->restore();
        return;
    }
    if (element == CE_PushButtonBevel) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        paint_push_button(engine_, *option, *painter);
        painter->restore();
        return;
    }
    if (element == CE_HeaderSection) {
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            painter->save();
            paint_header_section(engine_, *header, *painter);
            painter->restore();
            return;
        }
    }
    if (element == CE_HeaderEmptyArea) {
        painter->fillRect(option->rect, veil_or_base(engine_, *option)); // the control background with the veil
        return;
    }
    if (element == CE_TabBarTabShape) {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (tab != nullptr && tab->shape == QTabBar::RoundedNorth) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            paint_tab_shape(engine_, *tab, *painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            paint_combo_box(engine_, *this, *combo, *painter, widget);
            painter->restore();
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            painter->save();
            if (spin->frame) {
                painter->fillRect(spin->rect, veil_or_base(engine_, *option));
                paint_edit_frame(engine_, *option, *painter);
            }
            painter->setRenderHint(QPainter::Antialiasing, true);
            paint_up_down(engine_, *this, *spin, *painter, widget);
            painter->restore();
            return;
        }
        break;
    case CC_Slider:
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            if (slider->subControls.testFlag(SC_SliderGroove)) {
                paint_channel(*slider, subControlRect(CC_Slider, slider, SC_SliderGroove, widget), *painter);
            }
            if (slider->subControls.testFlag(SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
                QStyleOptionSlider ticks = *slider;
                ticks.subControls = SC_SliderTickmarks;
                QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
            }
            if (slider->subControls.testFlag(SC_SliderHandle)) {
                paint_thumb(engine_, *slider, subControlRect(CC_Slider, slider, SC_SliderHandle, widget), *painter);
            }
            if (engine_.settings().control_outline) {
                painter->strokePath(rounded(stroke_box(slider->rect), 5), QPen(QColor(0, 0, 0, 30), 1));
            }
            painter->restore();
            return;
        }
        break;
    case CC_GroupBox:
        if (const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            drawGroupBox(*group, *painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A group box: the panel from 5 pixels down, the caption in the text colour over its top edge
// (the edge left open behind the caption), and the title's check box when it has one.
void SkinStyle::drawGroupBox(const QStyleOptionGroupBox &group, QPainter &painter, const QWidget *widget) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect label = subControlRect(CC_GroupBox, &group, SC_GroupBoxLabel, widget);
    const QRect check = subControlRect(CC_GroupBox, &group, SC_GroupBoxCheckBox, widget);
    const bool has_label = group.subControls.testFlag(SC_GroupBoxLabel) && !group.text.isEmpty();
    const bool has_check = group.subControls.testFlag(SC_GroupBoxCheckBox);
    if (group.subControls.testFlag(SC_GroupBoxFrame) && !group.features.testFlag(QStyleOptionFrame::Flat)) {
        QRegion open;
        if (has_label) {
            open += QRegion(label.adjusted(-2, 0, 2, 0));
        }
        if (has_check) {
            open += QRegion(check.adjusted(-2, 0, 2, 0));
        }
        painter.save();
        paint_panel(painter, group.rect.adjusted(0, 5, 0, 0), engine_.container(widget), true, open);
        painter.restore();
    }
    if (has_label) {
        const QColor colour = group.textColor.isValid() ? group.textColor : group.palette.color(QPalette::WindowText);
        QPalette palette = group.palette;
        palette.setColor(QPalette::WindowText, colour);
        drawItemText(&painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette,
                     group.state.testFlag(State_Enabled), group.text, QPalette::WindowText);
    }
    if (has_check) {
        QStyleOptionButton box;
        box.QStyleOption::operator=(group);
        box.rect = check;
        box.state &= ~State_MouseOver;
        if (group.activeSubControls.testFlag(SC_GroupBoxCheckBox) && group.state.testFlag(State_MouseOver)) {
            box.state |= State_MouseOver;
        }
        drawPrimitive(PE_IndicatorCheckBox, &box, &painter, widget);
    }
    painter.restore();
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 13;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 14;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace lorvane::skin
