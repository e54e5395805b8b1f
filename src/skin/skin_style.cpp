#include "skin/skin_style.h"

#include "skin/skin_engine.h"

#include <QAbstractScrollArea>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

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

QLinearGradient vertical(const QRectF &box, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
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
    const QRectF r = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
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
        painter.fillPath(shape, vertical(r, accent_colour(engine, 60), accent_colour(engine, 10)));
        painter.strokePath(shape, QPen(accent_colour(engine, 255), 1));
    } else if (focused) {
        glow(painter, shape, QColor(34, 202, 221, 40), 3);
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 70), 1));
    } else {
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 120), 1));
    }
    if (pressed) {
        const QRectF inner = QRectF(option.rect).adjusted(2, 2, -3, -3);
        painter.fillPath(rounded(inner, 5), vertical(inner, accent_colour(engine, 60), QColor(255, 255, 255, 100)));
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
    painter.drawImage(at, engine.check_picture(false));
    if (checked) {
        painter.drawImage(at, engine.check_picture(true)); // covers the unchecked box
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
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter.setPen(QPen(accent_colour(engine, 180), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    } else if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter.setPen(QPen(accent_colour(engine, 180), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, 80), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

QColor veil_or_base(const SkinEngine &engine, const QStyleOption &option)
{
    if (engine.settings().answers_colours()) {
        return {255, 255, 255, engine.settings().veil_alpha};
    }
    return option.palette.color(QPalette::Base);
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
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(option->rect, veil_or_base(engine_, *option));
        paint_edit_frame(engine_, *option, *painter);
        break;
    case PE_FrameLineEdit:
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
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    case PE_FrameGroupBox: {
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->strokePath(rounded(r, 5), QPen(QColor(0, 0, 0, 40), 1));
        painter->strokePath(rounded(r.adjusted(1, 1, -1, -1), 3), QPen(QColor(255, 255, 255, 100), 1));
        break;
    }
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
        QLinearGradient channel = horizontal ? QLinearGradient(groove.topLeft(), groove.bottomLeft())
                                             : QLinearGradient(groove.topLeft(), groove.topRight());
        channel.setColorAt(0, QColor(255, 255, 255, 160));
        channel.setColorAt(1, QColor(0, 0, 0, 30));
        painter->fillPath(rounded(groove, 1), channel);
        const double share = progress_fraction(bar->progress, bar->minimum, bar->maximum);
        const qreal length = share * (horizontal ? w : h);
        if (length > 0) {
            const QRectF part =
                horizontal ? QRectF(r.x(), r.y(), length, h) : QRectF(r.x(), r.y() + h - length, w, length);
            const QRectF fill(part.x() + 1, part.y() + 1, qMax<qreal>(part.width() - 3, 1),
                              qMax<qreal>(part.height() - 3, 1));
            QLinearGradient face = horizontal ? QLinearGradient(fill.topLeft(), fill.bottomLeft())
                                              : QLinearGradient(fill.topLeft(), fill.topRight());
            face.setColorAt(0, QColor(255, 255, 255, 90));
            face.setColorAt(1, accent_colour(engine_, 255));
            const QPainterPath shape = rounded(fill, 3);
            painter->fillPath(shape, face);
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
        painter->save();
        painter->fillRect(option->rect, QColor(255, 255, 255, 80));
        if (option->state.testFlag(State_MouseOver)) {
            painter->fillRect(option->rect,
                              vertical(option->rect, accent_colour(engine_, 120), accent_colour(engine_, 10)));
        }
        if (option->state.testFlag(State_Sunken)) {
            painter->fillRect(option->rect, QColor(0, 0, 0, 30));
        }
        painter->setPen(QColor(0, 0, 0, 30));
        painter->drawLine(option->rect.topRight(), option->rect.bottomRight());
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (combo != nullptr) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            const QRectF r = QRectF(combo->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            painter->fillRect(combo->rect, veil_or_base(engine_, *option));
            const bool lit = combo->state.testFlag(State_MouseOver) || combo->state.testFlag(State_HasFocus);
            if (lit) {
                painter->fillPath(rounded(r, 3), vertical(r, accent_colour(engine_, 30), QColor(0, 0, 0, 0)));
            }
            painter->strokePath(rounded(r, 3), QPen(lit ? accent_colour(engine_, 150) : QColor(0, 0, 0, 100), 1));
            const QRect arrow_box = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            painter->fillRect(arrow_box.adjusted(1, 1, -1, -1), QColor(255, 255, 255, 160));
            const QImage &arrow = engine_.arrow_picture(0);
            painter->drawImage(arrow_box.center() - QPoint(arrow.width() / 2, arrow.height() / 2 - 1), arrow);
            painter->restore();
            return;
        }
    }
    if (control == CC_SpinBox) {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (spin != nullptr) {
            painter->save();
            painter->fillRect(spin->rect, veil_or_base(engine_, *option));
            paint_edit_frame(engine_, *option, *painter);
            painter->setRenderHint(QPainter::Antialiasing, true);
            const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
            const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
            for (const auto &[half, picture] : {std::pair{up, 1}, std::pair{down, 0}}) {
                painter->fillPath(rounded(QRectF(half).adjusted(0.5, 0.5, -0.5, -0.5), 3), QColor(255, 255, 255, 160));
                const QImage &arrow = engine_.arrow_picture(picture);
                painter->drawImage(half.center() - QPoint(arrow.width() / 2, arrow.height() / 2 - 1), arrow);
            }
            painter->restore();
            return;
        }
    }
    if (control == CC_Slider) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (slider != nullptr) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
            const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
            const QRectF channel = slider->orientation == Qt::Horizontal
                                       ? QRectF(groove.x(), groove.center().y() - 2, groove.width(), 4)
                                       : QRectF(groove.center().x() - 2, groove.y(), 4, groove.height());
            painter->fillPath(rounded(channel, 3), vertical(channel, QColor(255, 255, 255, 160), QColor(0, 0, 0, 30)));
            painter->strokePath(rounded(channel, 3), QPen(QColor(0, 0, 0, 50), 1));
            const QRectF thumb = QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5);
            painter->fillPath(rounded(thumb, 4), QColor(255, 255, 255, 160));
            painter->fillPath(rounded(thumb.adjusted(2, 2, -2, -2), 3), accent_colour(engine_, 200));
            painter->strokePath(rounded(thumb, 4), QPen(QColor(0, 0, 0, 90), 1));
            if (engine_.settings().control_outline) {
                painter->strokePath(rounded(QRectF(slider->rect).adjusted(0.5, 0.5, -0.5, -0.5), 5),
                                    QPen(QColor(0, 0, 0, 30), 1));
            }
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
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
