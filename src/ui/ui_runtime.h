#pragma once
// UiRuntime: what the window handlers need from the GUI beyond the controls themselves:
// message boxes with the Windows style values, the open and save dialogs, the desktop
// folder, the notification-area icon, opening a web address and a wait that keeps the
// window responsive. Every modal piece has a test hook (the next answer, the next file
// name), so that tests drive the real dialogs without a person.
#include "text/gbk_literal.h"
#include "text/text.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QIcon;
class QSystemTrayIcon;
class QWidget;

namespace lorvane::ui {

// Windows message-box style values: the low four bits choose the buttons, the next four the
// icon.
inline constexpr int kMessageOk = 0;
inline constexpr int kMessageOkCancel = 1;
inline constexpr int kMessageAbortRetryIgnore = 2;
inline constexpr int kMessageYesNoCancel = 3;
inline constexpr int kMessageYesNo = 4;
inline constexpr int kMessageRetryCancel = 5;
inline constexpr int kMessageIconError = 16;
inline constexpr int kMessageIconQuestion = 32;
inline constexpr int kMessageIconWarning = 48;
inline constexpr int kMessageIconInformation = 64;

// The buttons a message box reports, as the Windows values.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerAbort = 3;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerIgnore = 5;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// "信息：", the title of a message box that names none.
inline constexpr std::string_view kDefaultMessageTitle = "信息："_gbk;

// A message box as it was shown: for tests and for nothing else.
struct ShownMessage {
    QString text;
    QString title;
    int style = 0;
    int answer = 0;
};

// The file dialog component: mode 0 open, 1 save; the filter in the form
// "需采购的文本文件|*.txt" (description and pattern pairs separated by '|').
struct FileDialogRequest {
    int mode = 0;
    QString title;
    QString filter;
    QString default_extension;
    QString initial_folder;
    QString file_name;
};

// The filter of a request in Qt's form: "需采购的文本文件 (*.txt)", pairs joined by ";;".
QString qt_file_filter(const QString &windows_filter);

// The buttons of a style value with the Windows answer of each, in display order.
std::vector<int> message_box_answers(int style);

class UiRuntime final {
public:
    UiRuntime() = default;
    UiRuntime(const UiRuntime &) = delete;
    UiRuntime &operator=(const UiRuntime &) = delete;

    // Shows a modal message box without an owner window and returns the Windows value of
    // the button pressed (closing the box counts as Cancel where there is one, else OK).
    // An empty title shows "信息：".
    int message_box(const QString &text, int style = kMessageOk, const QString &title = {});
    int message_box(std::string_view gbk_text, int style = kMessageOk, std::string_view gbk_title = {});

    // Shows the open or save dialog; the chosen absolute path, or nothing when cancelled.
    std::optional<QString> file_dialog(const FileDialogRequest &request);

    // The user's desktop folder, with a trailing separator.
    static QString desktop_folder();

    // Shows the program icon in the notification area for `owner` (owned by it, so it goes
    // with the window). Clicking it does nothing. Null where the platform has no tray.
    QSystemTrayIcon *show_tray_icon(QWidget *owner, const QIcon &icon, const QString &tip = {});

    // Hands an http or https address to the system to open. Any other text is refused with
    // a message box and gives false.
    bool open_url(std::string_view gbk_address);

    // Waits `milliseconds` while processing the window messages of the calling thread.
    static void wait_pumping(int milliseconds);

    // ---- test hooks ----
    // Answers for the next message boxes, in order. While answers are queued each box is
    // shown and the answer's button is clicked as soon as the box is up.
    void queue_answer(int answer) { answers_.push_back(answer); }
    // File names for the next file dialogs; nothing = the user cancels.
    void queue_file_name(std::optional<QString> path) { file_names_.push_back(std::move(path)); }
    // Replaces the system's URL handler (tests must not start a browser).
    void set_url_opener(std::function<bool(const QUrl &)> opener) { url_opener_ = std::move(opener); }
    // When set, a modal piece with no queued answer is a fault of the test: it is not
    // shown (the test would hang) and counts as cancelled.
    void set_unattended(bool unattended) { unattended_ = unattended; }
    const std::vector<ShownMessage> &shown_messages() const { return shown_messages_; }
    const std::vector<FileDialogRequest> &shown_file_dialogs() const { return shown_file_dialogs_; }
    std::size_t pending_answers() const { return answers_.size() + file_names_.size(); }

private:
    std::deque<int> answers_;
    std::deque<std::optional<QString>> file_names_;
    std::function<bool(const QUrl &)> url_opener_;
    bool unattended_ = false;
    std::vector<ShownMessage> shown_messages_;
    std::vector<FileDialogRequest> shown_file_dialogs_;
};

} // namespace lorvane::ui
