/*
 * Builds the login form from fixed design rectangles, names and captions, with every control
 * parented to the window. A single event filter watches the account and password fields and the
 * captcha picture. It turns their key presses and left clicks into signals, which the handlers in
 * login_handlers.cpp act on.
 */
#include "app/login_window.h"

#include "app/control_builder.h"
#include "app/key_codes.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace lorvane::app {
namespace {

QLabel *make_label(QWidget *parent, const ControlDesign &design)
{
    auto *label = make_control<QLabel>(parent, design);
    // Plain text, so a message or caption is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LoginWindow::LoginWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowTitle(QString::fromUtf8("Lorvane正式版V1.1"));
    // Fixed size, because every control sits at an absolute position inside this client area.
    setFixedSize(kDesignSize);

    make_label(this, {"透明标签1", {19, 27, 93, 24}, true, "账号："});
    account_ = make_control<QLineEdit>(this, {"编辑框1", {114, 25, 176, 24}});
    make_label(this, {"透明标签2", {19, 62, 93, 24}, true, "密码："});
    password_ = make_control<QLineEdit>(this, {"编辑框2", {114, 61, 176, 24}});
    password_->setEchoMode(QLineEdit::Password);
    make_label(this, {"透明标签4", {16, 96, 93, 24}, true, "验证码："});
    captcha_ = make_control<QLineEdit>(this, {"编辑框3", {114, 96, 72, 24}});
    picture_ = make_label(this, {"图片框1", {215, 95, 74, 26}});
    // Scaled so a captcha picture of any size fills the box.
    picture_->setScaledContents(true);
    // The pointing hand marks the picture as something to click for a new captcha.
    picture_->setCursor(Qt::PointingHandCursor);
    message_ = make_label(this, {"透明标签3", {24, 129, 280, 16}});
    login_ = make_control<QPushButton>(this, {"按钮1", {104, 147, 128, 27}, true, "登录"});
    remember_ = make_control<QCheckBox>(this, {"选择框1", {260, 154, 105, 24}, true, "记住密码"});

    // The password box masks with '*', as the Windows edit box did.
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    // The tab chain runs down the form, then to the button and the box.
    setTabOrder(account_, password_);
    setTabOrder(password_, captcha_);
    setTabOrder(captcha_, login_);
    setTabOrder(login_, remember_);

    // Only these three controls are filtered; the captcha field and the button get their events
    // unchanged.
    account_->installEventFilter(this);
    password_->installEventFilter(this);
    picture_->installEventFilter(this);
}

LoginWindow::~LoginWindow() = default;

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == account_ || watched == password_)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt's key is turned into a Windows virtual-key code and modifier bits, so the handlers
        // compare against the kKey constants.
        const int code = virtual_key_code(key->key());
        const int modifiers = modifier_bits(key->modifiers());
        if (watched == account_) {
            Q_EMIT account_key_down(code, modifiers);
        } else {
            Q_EMIT password_key_down(code, modifiers);
        }
        // The field still handles the key (a Backspace still deletes in its own field); a
        // Tab moves the focus through the handler instead of twice.
        return code == kKeyTab;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == picture_) {
        // Only a left press emits; every press still passes on to the base filter and the label.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Q_EMIT captcha_picture_pressed();
        }
    }
    // The base class's answer lets every other event pass unchanged.
    return QWidget::eventFilter(watched, event);
}

} // namespace lorvane::app
