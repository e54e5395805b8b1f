#pragma once
// Builds the controls of a window definition: each with its design name as object name, its
// geometry (left, top, width, height in pixels, relative to the parent), its start
// visibility and its design caption.
#include <QRect>
#include <QString>
#include <QWidget>

namespace lorvane::app {

struct ControlDesign {
    const char *name;         // design name, UTF-8
    QRect geometry;           // left, top, width, height
    bool visible = true;      // at start
    const char *caption = ""; // design caption or content, UTF-8
};

// Names, places and shows or hides `control` as `design` says; returns it.
template <class Control>
Control *place(Control *control, const ControlDesign &design)
{
    control->setObjectName(QString::fromUtf8(design.name));
    control->setGeometry(design.geometry);
    control->setVisible(design.visible);
    return control;
}

// A new control of type `Control` under `parent` with the caption of `design` (for controls
// that have a text).
template <class Control>
Control *make_control(QWidget *parent, const ControlDesign &design)
{
    auto *control = new Control(parent);
    if constexpr (requires { control->setText(QString()); }) {
        control->setText(QString::fromUtf8(design.caption));
    }
    return place(control, design);
}

} // namespace lorvane::app
