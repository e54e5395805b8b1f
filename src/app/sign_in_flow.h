#pragma once
// The network side of the login window: fetch_captcha (the picture and SignInCookie) and
// submit_login (the checks, the busy look, the sign-in request, the reply's verdict with its
// messages and colours, the wait, the settings, the hand-over). The requests run off the GUI
// thread; the window shows the busy state meanwhile.
#include "signin/service_requests.h"
#include "text/text.h"

#include <QObject>

#include <functional>

namespace lorvane::signin {
class RememberedSignIn;
}

namespace lorvane::app {

class LoginRequests;
class LoginWindow;
struct ProgramState;

class SignInFlow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInFlow)

public:
    // A child of `window`: it goes with the window, and so do the results it waits for.
    // `hand_over` opens the main window once an accepted sign-in has written the settings.
    SignInFlow(LoginWindow &window, LoginRequests &requests, ProgramState &state, signin::RememberedSignIn &remembered,
               std::function<void()> hand_over);
    ~SignInFlow() override;

    // fetch_captcha: a new picture and its cookies; `then` runs once it is shown.
    void fetch_captcha(std::function<void()> then = {});

    // submit_login: the login button's clicked event.
    void submit_login();

    // Whether a sign-in is under way (from the click to the hand-over or the refusal).
    bool busy() const { return busy_; }

private:
    void on_reply(const signin::SignInReply &reply);
    void finish_accepted();

    LoginWindow &window_;
    LoginRequests &requests_;
    ProgramState &state_;
    signin::RememberedSignIn &remembered_;
    std::function<void()> hand_over_;
    bool busy_ = false;
};

} // namespace lorvane::app
