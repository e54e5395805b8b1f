#pragma once
// LoginWindow: the first window. Account, password and captcha fields, the captcha picture,
// the message line, the login button and "记住密码". The look is the standard one until the
// skin gives it its own.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane::app {

class LoginWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginWindow)

public:
    explicit LoginWindow(QWidget *parent = nullptr);
    ~LoginWindow() override;

    // Design size of the client area.
    static constexpr QSize kDesignSize{330, 186};

    QLineEdit *account() const { return account_; }       // 编辑框1
    QLineEdit *password() const { return password_; }     // 编辑框2
    QLineEdit *captcha() const { return captcha_; }       // 编辑框3
    QLabel *captcha_picture() const { return picture_; }  // 图片框1
    QLabel *message_line() const { return message_; }     // 透明标签3
    QPushButton *login_button() const { return login_; }  // 按钮1
    QCheckBox *remember_box() const { return remember_; } // 选择框1

Q_SIGNALS:
    // Key pressed in the account (编辑框1) or password (编辑框2) field, before the field
    // handles the key itself: the Windows virtual-key code and the modifier bits
    // (1 Ctrl, 2 Shift, 4 Alt).
    void account_key_down(int key_code, int modifiers);
    void password_key_down(int key_code, int modifiers);
    // Left mouse button pressed on the captcha picture.
    void captcha_picture_pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *account_ = nullptr;
    QLineEdit *password_ = nullptr;
    QLineEdit *captcha_ = nullptr;
    QLabel *picture_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *login_ = nullptr;
    QCheckBox *remember_ = nullptr;
};

} // namespace lorvane::app
