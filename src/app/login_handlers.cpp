/*
 * Keyboard and prefill rules for LoginWindow. Each function reaches the controls through the
 * window's accessors and only moves the focus, clears a field, clicks the login button or sets
 * texts and the box.
 */
#include "app/login_handlers.h"

#include "app/key_codes.h"
#include "app/login_window.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace lorvane::app {

void on_account_key_down(LoginWindow &window, int key_code)
{
    // The window's filter swallows Tab, so the focus moves once, here.
    if (key_code == kKeyEnter || key_code == kKeyTab) {
        window.password()->setFocus(Qt::OtherFocusReason);
    } else if (key_code == kKeyBackspace) {
        // The next field is cleared, not this one; the account field still deletes its own
        // character.
        window.password()->clear();
    }
}

void on_password_key_down(LoginWindow &window, int key_code)
{
    if (key_code == kKeyEnter || key_code == kKeyTab) {
        window.captcha()->setFocus(Qt::OtherFocusReason);
    } else if (key_code == kKeyBackspace) {
        window.captcha()->clear();
    }
}

void on_captcha_return_pressed(LoginWindow &window)
{
    // click() does nothing on a disabled button, so Enter cannot start a second sign-in while one
    // is running.
    window.login_button()->click();
}

void on_remember_clicked(LoginWindow &window)
{
    window.account()->setFocus(Qt::OtherFocusReason);
}

void apply_login_prefill(LoginWindow &window, const signin::LoginPrefill &prefill)
{
    using Remember = signin::LoginPrefill::Remember;
    // Unchanged leaves focus, box and fields exactly as they are.
    switch (prefill.remember) {
    case Remember::Yes:
        window.login_button()->setFocus(Qt::OtherFocusReason);
        window.remember_box()->setChecked(true);
        ui::set_text(window.account(), prefill.account);
        ui::set_text(window.password(), prefill.password);
        break;
    case Remember::No:
        window.account()->setFocus(Qt::OtherFocusReason);
        window.remember_box()->setChecked(false);
        ui::set_text(window.account(), prefill.account);
        break;
    case Remember::Unchanged:
        break;
    }
}

} // namespace lorvane::app
