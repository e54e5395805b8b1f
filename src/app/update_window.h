#pragma once
// UpdateWindow: shown instead of the sign-in when the service announces another version.
// Release notes, a progress bar that only the failure look hides, a status label, the
// download address and "手动下载".
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lorvane::app {

class UpdateWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWindow)

public:
    explicit UpdateWindow(QWidget *parent = nullptr);
    ~UpdateWindow() override;

    static constexpr QSize kDesignSize{380, 251};

    QPlainTextEdit *notes() const { return notes_; }           // 编辑框1
    QProgressBar *progress() const { return progress_; }       // 进度条1
    QLabel *status_label() const { return status_; }           // 透明标签1
    QLabel *manual_hint() const { return hint_; }              // 透明标签2
    QLineEdit *address_line() const { return address_; }       // 编辑框2
    QPushButton *download_button() const { return download_; } // 按钮1
    QTimer *timer() const { return timer_; }                   // 时钟1

private:
    QPlainTextEdit *notes_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *hint_ = nullptr;
    QLineEdit *address_ = nullptr;
    QPushButton *download_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace lorvane::app
