#pragma once
// The keyboard rules of the login fields and what the settings put into them.
#include "signin/remembered_signin.h"

namespace lorvane::app {

class LoginWindow;

// Key down in the account field: Enter or Tab move the focus to the password field;
// Backspace empties the password field (changing the account discards a remembered
// password). The account field still handles the key itself.
void on_account_key_down(LoginWindow &window, int key_code);

// Key down in the password field: Enter or Tab move the focus to the captcha field;
// Backspace empties the captcha field.
void on_password_key_down(LoginWindow &window, int key_code);

// Enter in the captcha field: signs in as the "登录" button does (nothing while it is disabled,
// during a sign-in).
void on_captcha_return_pressed(LoginWindow &window);

// "记住密码" clicked: the account field gets the focus, nothing else.
void on_remember_clicked(LoginWindow &window);

// prefill_login_fields, given what the settings hold: with "真" the login button gets the
// focus, the box is ticked and account and password are filled; with "假" the account field
// gets the focus, the box is cleared and the account is filled; otherwise nothing changes.
void apply_login_prefill(LoginWindow &window, const signin::LoginPrefill &prefill);

} // namespace lorvane::app
