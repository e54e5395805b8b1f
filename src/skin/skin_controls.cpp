// SkinEngine controls: which controls take the skin's style, the parts of composite controls,
// the containers (group boxes, tab panels) and the picture behind a control.
#include "skin/skin_engine.h"

#include "skin/device_pixels.h"
#include "skin/skin_colour_key.h"
#include "skin/skin_engine_shared.h"
#include "skin/skin_style.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace lorvane::skin {

bool SkinEngine::is_themed_control(const QWidget *widget) const
{
    for (const QPointer<QWidget> &control : themed_controls_) {
        if (control.data() == widget) {
            return true;
        }
    }
    return false;
}

void SkinEngine::theme_control(QWidget &control)
{
    if (is_themed_control(&control)) {
        return;
    }
    themed_controls_.append(&control);
    control.setStyle(style_);
    control.setAttribute(Qt::WA_Hover, true);
    if (settings_.answers_colours()) {
        // The skin behind shows through a white veil; the texts stay black.
        QPalette palette = control.palette();
        const QColor veil(255, 255, 255, settings_.veil_alpha);
        palette.setColor(QPalette::Base, veil);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        control.setPalette(palette);
    }
    // Hover and focus looks change with the pointer and the focus; a double click on a push
    // button must not click twice.
    control.installEventFilter(this);
    theme_parts(control);
}

// A style does not pass to a widget's children, so the parts Qt builds a composite control
// from are themed with it: the edit of a spin box (whose up-down halves the spin box draws)
// and of an editable combo box, the headers of an item view (the list-view headers), the tab
// bar of a tab control.
void SkinEngine::theme_parts(QWidget &control)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(&control)) {
        for (QLineEdit *edit : spin->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            theme_control(*edit);
        }
    }
    if (auto *combo = qobject_cast<QComboBox *>(&control); combo != nullptr && combo->lineEdit() != nullptr) {
        theme_control(*combo->lineEdit());
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(&control)) {
        for (QHeaderView *header : view->findChildren<QHeaderView *>(Qt::FindDirectChildrenOnly)) {
            theme_control(*header);
            header->viewport()->setAttribute(Qt::WA_Hover, true);
        }
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(&control)) {
        theme_control(*tabs->tabBar());
    }
}

void SkinEngine::install_controls(int id, QWidget &parent)
{
    Q_UNUSED(id);
    if (!settings_.controls_enabled) {
        return;
    }
    for (QObject *object : parent.children()) {
        auto *control = qobject_cast<QWidget *>(object);
        if (control == nullptr || control->isWindow()) {
            continue;
        }
        // Containers and plain controls are themed by their own pass (apply_skin step 4).
        if (qobject_cast<QGroupBox *>(control) != nullptr || qobject_cast<QTabWidget *>(control) != nullptr) {
            continue;
        }
        if (qobject_cast<QLabel *>(control) != nullptr) {
            continue;
        }
        theme_control(*control);
    }
}

void SkinEngine::theme_container(QWidget &control, bool frame, std::optional<ColourRef> fill, int veil_alpha,
                                 int style_flag)
{
    if (container(&control) != nullptr) {
        return;
    }
    SkinContainer record;
    record.widget = &control;
    record.veil_alpha = qBound(0, veil_alpha, 255);
    record.group_box = qobject_cast<QGroupBox *>(&control) != nullptr;
    record.frame = frame;
    record.fill = fill;
    record.style_flag = style_flag;
    containers_.push_back(record);
    theme_control(control);
    const int id = windows_.id_of(control.window());
    if (auto *tabs = qobject_cast<QTabWidget *>(&control)) {
        // A tab control's controls sit on its pages.
        for (int i = 0; i < tabs->count(); ++i) {
            if (QWidget *page = tabs->widget(i)) {
                install_controls(id, *page);
            }
        }
    } else {
        install_controls(id, control);
    }
    control.update();
}

const SkinContainer *SkinEngine::container(const QWidget *widget) const
{
    for (const SkinContainer &record : containers_) {
        if (record.widget != nullptr && record.widget.data() == widget) {
            return &record;
        }
    }
    return nullptr;
}

const SkinPlainControl *SkinEngine::plain_control(const QWidget *widget) const
{
    for (const SkinPlainControl &record : plain_controls_) {
        if (record.widget != nullptr && record.widget.data() == widget) {
            return &record;
        }
    }
    return nullptr;
}

void SkinEngine::theme_plain_control(QWidget &control, std::optional<ColourRef> key, std::optional<ColourRef> fill,
                                     int veil_alpha)
{
    if (plain_control(&control) != nullptr) {
        return;
    }
    plain_controls_.push_back({&control, key.value_or(default_window_colour())});
    if (!control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        theme_container(control, true, fill, veil_alpha); // themes it and its controls
    } else {
        theme_control(control);
    }
    // Its painting passes through the colour key (a control that has an effect of its own keeps
    // it, unkeyed).
    if (control.graphicsEffect() == nullptr) {
        control.setGraphicsEffect(new ColourKeyEffect(*this, control));
    }
    control.update();
}

QImage SkinEngine::control_background(const QWidget &control, const QRect &rect) const
{
    const QWidget *top = control.window();
    const SkinWindow *record = windows_.find(windows_.id_of(top));
    if (record == nullptr || record->back_buffer.isNull()) {
        return {};
    }
    const QPoint origin = control.mapTo(top, rect.topLeft());
    return logical_piece(record->back_buffer, record->ratio, QRect(origin, rect.size()));
}

} // namespace lorvane::skin
