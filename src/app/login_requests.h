#pragma once
// LoginRequests: the network steps of the login and update windows (update page, captcha,
// sign-in) on a worker thread of their own, one after the other in the order they were asked
// for, as the blocking original ran them; the GUI thread only receives the results.
//
// `SignInCookie` lives with the requests: each captcha replaces it and each sign-in sends it
// and keeps the merged cookies, always in request order, so a sign-in asked for while a new
// captcha is still coming sends that captcha's cookies. Each result carries a copy for the
// program-wide state.
#include "signin/service_requests.h"
#include "text/text.h"
#include "ui/task_queue.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace lorvane::app {

struct CaptchaResult {
    Bytes picture; // re-encoded as JPEG when it could be decoded, else the reply as it came
    Text cookies;  // SignInCookie now
};

struct SignInResult {
    signin::SignInReply reply;
    Text cookies; // SignInCookie now: the cookies sent merged with the reply's
};

class LoginRequests final {
public:
    explicit LoginRequests(std::string service_url);
    ~LoginRequests(); // abandons a request that is still running
    LoginRequests(const LoginRequests &) = delete;
    LoginRequests &operator=(const LoginRequests &) = delete;

    // Each `done` runs on the GUI thread while `context` exists.
    void fetch_update_page(QObject *context, std::function<void(Bytes)> done);
    void fetch_captcha(QObject *context, std::function<void(CaptchaResult)> done);
    void sign_in(QObject *context, Text account, Text password, Text captcha, std::function<void(SignInResult)> done);

    // Whether nothing is queued or running (for tests).
    bool idle() const { return queue_.idle(); }

private:
    std::string service_url_;
    std::shared_ptr<Text> cookie_; // touched by the worker only
    ui::TaskQueue queue_;          // last: joined before the state its work uses goes
};

} // namespace lorvane::app
