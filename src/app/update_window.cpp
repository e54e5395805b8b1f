#include "app/update_window.h"

#include "app/control_builder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace lorvane::app {

UpdateWindow::UpdateWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateWindow"));
    setWindowTitle(QString::fromUtf8("发现有新的版本"));
    // The window's design has the minimise and maximise boxes besides the close box (the
    // skin draws its three caption buttons from them); the login window has the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kDesignSize);

    notes_ = place(new QPlainTextEdit(this), {"编辑框1", {4, 27, 372, 157}});
    progress_ = place(new QProgressBar(this), {"进度条1", {4, 184, 276, 23}});
    progress_->setTextVisible(false);
    status_ = make_control<QLabel>(this, {"透明标签1", {282, 187, 102, 16}});
    status_->setTextFormat(Qt::PlainText);
    hint_ = make_control<QLabel>(this, {"透明标签2", {5, 208, 303, 16}, false, "自动下载不了？试试手动下载吧！"});
    hint_->setTextFormat(Qt::PlainText);
    address_ = make_control<QLineEdit>(this, {"编辑框2", {5, 225, 312, 24}});
    download_ = make_control<QPushButton>(this, {"按钮1", {320, 224, 56, 25}, true, "手动下载"});
    download_->setAutoDefault(false);
    timer_ = new QTimer(this);
    timer_->setObjectName(QString::fromUtf8("时钟1"));
}

UpdateWindow::~UpdateWindow() = default;

} // namespace lorvane::app
