/*
 * Maps the handlers' reads and writes of text, check state, colour, pictures, progress and status
 * panes onto the matching Qt widget calls, converting between GBK bytes and QString at each text
 * boundary. text_of and set_text try the same widget kinds in the same order, so a widget reads
 * back through the branch it was written through. A top-level window always goes by its title,
 * whatever kind of widget it is.
 */
#include "ui/controls.h"

#include "gfx/picture_format.h"
#include "ui/qt_text.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextEdit>

namespace lorvane::ui {
namespace {

// Panes are looked up by object name on each call, so pane 2 is the QLabel named "pane2" anywhere
// below the status bar. A missing pane gives null, and the callers then do nothing or give empty
// text.
QLabel *pane(const QStatusBar *status_bar, int index)
{
    return status_bar->findChild<QLabel *>(QStringLiteral("pane%1").arg(index));
}

} // namespace

Text text_of(const QWidget *widget)
{
    if (widget == nullptr) {
        return {};
    }
    // Checked before the type casts, so a top-level label or button reports its window title, not
    // its own text.
    if (widget->isWindow()) {
        return gbk_text(widget->windowTitle());
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        return gbk_text(edit->text());
    }
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget)) {
        return gbk_text(edit->toPlainText());
    }
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget)) {
        // Rich text is read back as its plain text, so any formatting is lost on a round trip.
        return gbk_text(edit->toPlainText());
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        return gbk_text(label->text());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        return gbk_text(button->text());
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        return gbk_text(group->title());
    }
    // Any other widget, such as a progress bar, has no text and gives empty.
    return {};
}

void set_text(QWidget *widget, std::string_view gbk)
{
    if (widget == nullptr) {
        return;
    }
    const QString text = qt_text(gbk);
    if (widget->isWindow()) {
        widget->setWindowTitle(text);
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->setText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        plain->setPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        rich->setPlainText(text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(text);
    }
}

int checked_of(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    // Anything that is not a button, including null, reads as 0.
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void set_checked(QWidget *widget, int checked)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // Any nonzero value checks the button, so 2 or -1 behave like 1.
        button->setChecked(checked != 0);
    }
}

QColor colour_from_colorref(std::uint32_t colorref)
{
    // The low byte is red: COLORREF 0x00336699 gives red 0x99, green 0x66 and blue 0x33, and the
    // top byte is ignored.
    return QColor(static_cast<int>(colorref & 0xFFu), static_cast<int>((colorref >> 8) & 0xFFu),
                  static_cast<int>((colorref >> 16) & 0xFFu));
}

void set_text_colour(QLabel *label, std::uint32_t colorref)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour_from_colorref(colorref));
    label->setPalette(palette);
}

bool set_picture(QLabel *picture_box, std::string_view image_bytes)
{
    const QPixmap pixmap = QPixmap::fromImage(gfx::read_picture(image_bytes));
    // A null pixmap means the bytes did not decode. The box is then cleared so that no earlier
    // picture stays on show.
    const bool decoded = !pixmap.isNull();
    if (decoded) {
        picture_box->setPixmap(pixmap);
    } else {
        picture_box->clear();
    }
    return decoded;
}

void set_progress(QProgressBar *bar, int maximum, int position)
{
    // The range always starts at 0 and is set before the value, so a position is judged against
    // the new maximum.
    bar->setRange(0, maximum);
    bar->setValue(position);
}

void set_pane_text(QStatusBar *status_bar, int index, std::string_view gbk)
{
    if (QLabel *label = pane(status_bar, index)) {
        label->setText(qt_text(gbk));
    }
}

Text pane_text(const QStatusBar *status_bar, int index)
{
    const QLabel *label = pane(status_bar, index);
    return label != nullptr ? gbk_text(label->text()) : Text{};
}

} // namespace lorvane::ui
