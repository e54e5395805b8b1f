#pragma once
// Builds the controls of a window definition: each with its design name as object name, its
// geometry (left, top, width, height in pixels, relative to the parent), its start
// visibility and its design caption.
#include <QRect>
#include <QString>
#include <QWidget>

namespace lorvane::app {

struct ControlSpec {
    const char *name;         // design name, UTF-8
    QRect geometry;           // left, top, width, height
    bool visible = true;      // at start
    const char *caption = ""; // design caption or content, UTF-8
};

// Names, places and shows or hides `control` as `spec` says; returns it.
template <class Control>
Control *place(Control *control, const ControlSpec &spec)
{
    control->setObjectName(QString::fromUtf8(spec.name));
    control->setGeometry(spec.geometry);
    control->setVisible(spec.visible);
    return control;
}

// A new control of type `Control` under `parent` with the caption of `spec` (for controls
// that have a text).
template <class Control>
Control *make_control(QWidget *parent, const ControlSpec &spec)
{
    auto *control = new Control(parent);
    if constexpr (requires { control->setText(QString()); }) {
        control->setText(QString::fromUtf8(spec.caption));
    }
    return place(control, spec);
}

} // namespace lorvane::app
