#include "app/sign_in_flow.h"

#include "app/login_requests.h"
#include "app/login_texts.h"
#include "app/login_window.h"
#include "app/program_state.h"
#include "signin/remembered_signin.h"
#include "signin/service_requests.h"
#include "ui/controls.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace lorvane::app {

SignInFlow::SignInFlow(LoginWindow &window, LoginRequests &requests, ProgramState &state,
                       signin::RememberedSignIn &remembered, std::function<void()> hand_over)
    : QObject(&window), window_(window), requests_(requests), state_(state), remembered_(remembered),
      hand_over_(std::move(hand_over))
{
}

SignInFlow::~SignInFlow() = default;

void SignInFlow::fetch_captcha(std::function<void()> then)
{
    requests_.fetch_captcha(this, [this, then = std::move(then)](CaptchaResult result) {
        state_.sign_in_cookie = std::move(result.cookies);
        // Bytes that are no picture leave the box without one, as they came.
        ui::set_picture(window_.captcha_picture(), result.picture);
        if (then) {
            then();
        }
    });
}

void SignInFlow::submit_login()
{
    // Only exactly empty fields count as empty: spaces are content.
    if (window_.account()->text().isEmpty()) {
        ui::set_text(window_.message_line(), kNoAccount);
        return;
    }
    if (window_.password()->text().isEmpty()) {
        ui::set_text(window_.message_line(), kNoPassword);
        return;
    }
    if (window_.captcha()->text().isEmpty()) {
        ui::set_text(window_.message_line(), kNoCaptcha);
        return;
    }
    busy_ = true;
    window_.login_button()->setEnabled(false);
    ui::set_text(window_.message_line(), kSigningIn);
    ui::set_text(window_.login_button(), kSigningInCaption);
    requests_.sign_in(this, ui::text_of(window_.account()), ui::text_of(window_.password()),
                      ui::text_of(window_.captcha()), [this](SignInResult result) {
                          state_.sign_in_cookie = std::move(result.cookies);
                          on_reply(result.reply);
                      });
}

void SignInFlow::on_reply(const signin::SignInReply &reply)
{
    const signin::SignInVerdict verdict = signin::classify_sign_in_reply(reply);
    if (verdict.accepted) {
        state_.signed_in_display_name = verdict.display_name;
        ui::set_text_colour(window_.message_line(), kAcceptedColour);
        ui::set_text(window_.message_line(), kSignInAccepted);
        window_.login_button()->setEnabled(false);
        ui::set_text(window_.login_button(), kLoadingCaption);
        // The window keeps processing its messages during the wait.
        const int wait = static_cast<int>(QRandomGenerator::global()->bounded(kHandOverWaitMin, kHandOverWaitMax + 1));
        QTimer::singleShot(wait, this, &SignInFlow::finish_accepted);
        return;
    }

    if (verdict.failed_status != 0)
        ui::set_text(window_.message_line(), service_error_text(verdict.failed_status));
    else
        ui::set_text(window_.message_line(), verdict.disabled ? kAccountDisabled : kSignInRefused);
    if (window_.remember_box()->isChecked()) {
        window_.captcha()->clear();
        window_.captcha()->setFocus(Qt::OtherFocusReason);
    } else {
        window_.password()->clear();
        window_.account()->setFocus(Qt::OtherFocusReason);
    }
    window_.login_button()->setEnabled(true);
    ui::set_text(window_.login_button(), kLoginCaption);
    busy_ = false;
    // No new captcha: the picture stays until the user clicks it.
}

void SignInFlow::finish_accepted()
{
    ui::set_text_colour(window_.message_line(), kSignedInColour);
    ui::set_text(window_.message_line(), kSignedIn);
    // marc.ini and the secret store; a failure to write is ignored here (the store's is told in
    // the main window), and the hand-over happens all the same.
    remembered_.save(window_.remember_box()->isChecked(), ui::text_of(window_.account()),
                     ui::text_of(window_.password()));
    hand_over_(); // destroys the login window, and this object with it
}

} // namespace lorvane::app
