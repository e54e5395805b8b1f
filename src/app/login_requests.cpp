/*
 * Each request posts one job on queue_. The job runs on the worker with a cancel flag, and its
 * result reaches `done` on the GUI thread. The cookie string is shared by pointer between the
 * jobs: a captcha fetch overwrites it and a sign-in reads it, both on the worker.
 */
#include "app/login_requests.h"

#include "signin/image_convert.h"
#include "signin/service_requests.h"

namespace lorvane::app {

LoginRequests::LoginRequests(std::string service_url)
    : service_url_(std::move(service_url)), cookie_(std::make_shared<Text>())
{
}

LoginRequests::~LoginRequests() = default;

void LoginRequests::fetch_update_page(QObject *context, std::function<void(Bytes)> done)
{
    queue_.post(
        context,
        [url = service_url_](const std::atomic<bool> &cancel) { return signin::fetch_update_page(url, {&cancel}); },
        std::move(done));
}

void LoginRequests::fetch_captcha(QObject *context, std::function<void(CaptchaResult)> done)
{
    queue_.post(
        context,
        [url = service_url_, cookie = cookie_](const std::atomic<bool> &cancel) {
            signin::CaptchaReply reply = signin::fetch_captcha_picture(url, {&cancel});
            *cookie = reply.cookies;
            // The result carries its own copy taken on the worker, so the GUI thread never touches
            // the shared string.
            CaptchaResult result{std::move(reply.picture), *cookie};
            // Shown as JPEG; bytes that do not convert are shown as they came (no picture).
            signin::convert_image_bytes(result.picture, signin::kImageJpeg, {}, &result.picture);
            return result;
        },
        std::move(done));
}

void LoginRequests::sign_in(QObject *context, Text account, Text password, Text captcha,
                            std::function<void(SignInResult)> done)
{
    queue_.post(
        context,
        [url = service_url_, cookie = cookie_,
         form = signin::sign_in_form(account, password, captcha)](const std::atomic<bool> &cancel) {
            SignInResult result;
            result.reply = signin::post_sign_in(url, form, *cookie, {&cancel});
            // Copied after the post, so the result holds the cookies as post_sign_in left them.
            result.cookies = *cookie;
            return result;
        },
        std::move(done));
}

} // namespace lorvane::app
