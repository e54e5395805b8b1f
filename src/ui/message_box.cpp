// Message boxes with the Windows style values, shown on Qt's QMessageBox.
#include "ui/qt_text.h"
#include "ui/ui_runtime.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <map>

namespace lorvane::ui {
namespace {

// Turns a Windows answer value into the Qt standard button that shows it. Values outside 1 to 7
// give NoButton.
QMessageBox::StandardButton qt_button(int answer)
{
    switch (answer) {
    case kAnswerOk:
        return QMessageBox::Ok;
    case kAnswerCancel:
        return QMessageBox::Cancel;
    case kAnswerAbort:
        return QMessageBox::Abort;
    case kAnswerRetry:
        return QMessageBox::Retry;
    case kAnswerIgnore:
        return QMessageBox::Ignore;
    case kAnswerYes:
        return QMessageBox::Yes;
    case kAnswerNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon qt_icon(int style)
{
    // Only bits 4 to 7 choose the icon. For example, style 0x31 gives Warning here, while its low
    // bits (1) give OK and Cancel.
    switch (style & 0xF0) {
    case kMessageIconError:
        return QMessageBox::Critical;
    case kMessageIconQuestion:
        return QMessageBox::Question;
    case kMessageIconWarning:
        return QMessageBox::Warning;
    case kMessageIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// What closing the box (Escape, the close box) answers: Cancel where there is one, else the
// first button (OK of an OK box, Yes of Yes/No, Abort of Abort/Retry/Ignore).
int close_answer(const std::vector<int> &answers)
{
    for (int answer : answers) {
        if (answer == kAnswerCancel) {
            return answer;
        }
    }
    // message_box_answers always gives at least one answer, so front() is never taken on an empty
    // list.
    return answers.front();
}

} // namespace

std::vector<int> message_box_answers(int style)
{
    // Style 0x24 gives buttons 4 (Yes and No) with the Question icon. Any low value of 6 or above
    // falls back to the single OK box.
    switch (style & 0x0F) {
    case kMessageOkCancel:
        return {kAnswerOk, kAnswerCancel};
    case kMessageAbortRetryIgnore:
        return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
    case kMessageYesNoCancel:
        return {kAnswerYes, kAnswerNo, kAnswerCancel};
    case kMessageYesNo:
        return {kAnswerYes, kAnswerNo};
    case kMessageRetryCancel:
        return {kAnswerRetry, kAnswerCancel};
    default:
        return {kAnswerOk};
    }
}

int UiRuntime::message_box(std::string_view gbk_text, int style, std::string_view gbk_title)
{
    // An empty GBK title converts to an empty QString, so the default title still applies.
    return message_box(qt_text(gbk_text), style, qt_text(gbk_title));
}

int UiRuntime::message_box(const QString &text, int style, const QString &title)
{
    const QString shown_title = title.isEmpty() ? qt_text(kDefaultMessageTitle) : title;
    const std::vector<int> answers = message_box_answers(style);

    // In unattended mode with nothing queued, the box is not shown. It is recorded and answered as
    // if it had been closed.
    if (answers_.empty() && unattended_) {
        const int answer = close_answer(answers);
        shown_messages_.push_back({text, shown_title, style, answer});
        return answer;
    }

    QMessageBox box(qt_icon(style), shown_title, text, QMessageBox::NoButton);
    // Plain text, so a '<' in a message is shown as written instead of being read as markup.
    box.setTextFormat(Qt::PlainText);
    std::map<QAbstractButton *, int> answer_of;
    for (int answer : answers) {
        // Keyed by the created button, to turn the clicked button back into its Windows value.
        answer_of[box.addButton(qt_button(answer))] = answer;
    }
    const int escape = close_answer(answers);
    // Escape and the window's close box both press this button.
    box.setEscapeButton(box.button(qt_button(escape)));

    if (!answers_.empty()) {
        const int wanted = answers_.front();
        answers_.pop_front();
        // Clicks the wanted button once the box runs its own loop; an answer the box does
        // not offer closes it like the close box.
        QTimer::singleShot(0, &box, [&box, wanted, escape] {
            QAbstractButton *button = box.button(qt_button(wanted));
            if (button == nullptr) {
                button = box.button(qt_button(escape));
            }
            button->click();
        });
    }
    box.exec();
    const auto found = answer_of.find(box.clickedButton());
    // clickedButton gives null when the box closed without a click, and that reads as the close
    // answer.
    const int answer = found != answer_of.end() ? found->second : escape;
    shown_messages_.push_back({text, shown_title, style, answer});
    return answer;
}

} // namespace lorvane::ui
