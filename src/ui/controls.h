#pragma once
// Property access for the handlers: controls are found by their design name and read or
// written with the core's GBK text, Windows colour values and the 0/1 check state.
#include "text/text.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;
class QStatusBar;

namespace lorvane::ui {

// The child of `window` whose object name is the design name (UTF-8), or null.
template <class Control = QWidget>
Control *control(const QWidget *window, std::string_view design_name)
{
    return window->findChild<Control *>(
        QString::fromUtf8(design_name.data(), static_cast<qsizetype>(design_name.size())));
}

// Text, caption or title of a window, label, edit box, button, check box or group box.
Text text_of(const QWidget *widget);
void set_text(QWidget *widget, std::string_view gbk);

// Check state of a check box or radio button: 1 checked, 0 not.
int checked_of(const QWidget *widget);
void set_checked(QWidget *widget, int checked);

// A Windows COLORREF (0x00BBGGRR) as a Qt colour, and the text colour of a label.
QColor colour_from_colorref(std::uint32_t colorref);
void set_text_colour(QLabel *label, std::uint32_t colorref);

// Shows encoded image bytes in a picture box. Bytes Qt cannot decode leave the box empty and
// give false.
bool set_picture(QLabel *picture_box, std::string_view image_bytes);

// Progress bar state as the handlers set it.
void set_progress(QProgressBar *bar, int maximum, int position);

// Text of a status-bar pane by index (panes are labels named "pane<index>").
void set_pane_text(QStatusBar *status_bar, int index, std::string_view gbk);
Text pane_text(const QStatusBar *status_bar, int index);

} // namespace lorvane::ui
