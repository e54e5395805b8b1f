#pragma once
// The sign-in side's requests to the catalogue service, without a window: the update page, the
// captcha picture with the cookies that identify it, and the sign-in form with what its reply
// means. Each call blocks until the answer or the time-out, so the client runs them off the GUI
// thread.
#include "text/text.h"

#include <atomic>
#include <string>
#include <string_view>

namespace lorvane::signin {

inline constexpr std::string_view kUpdatePagePath = "/update.asp";
// The query is empty: the address ends with the question mark, on every fetch.
inline constexpr std::string_view kCaptchaPath = "/ccadmin/safecode.asp?";
inline constexpr std::string_view kSignInPath = "/ccadmin/adminloginpass.asp";

// `path` on the service at `service_url` (one trailing '/' of the address dropped).
std::string service_address(std::string_view service_url, std::string_view path);

// How long a request may take, and the flag that abandons it (a window closing meanwhile).
struct RequestControl {
    const std::atomic<bool> *cancel = nullptr;
    int timeout_seconds = 0; // 0: the request routine's own (15 s)
};

// The one-shot GET of the update page: every byte of the body; empty bytes when no answer came.
Bytes fetch_update_page(std::string_view service_url, const RequestControl &control = {});

struct CaptchaReply {
    Bytes picture; // the reply body, as it came
    Text cookies;  // the cookies the reply set ('a=1; b=2'); empty when it set none
};

// GET of the captcha picture, no cookie sent, every other argument at its default.
CaptchaReply fetch_captcha_picture(std::string_view service_url, const RequestControl &control = {});

// The form "admin=…&password=…&verifycode=…": the account as UTF-8, percent-encoded with
// letters, digits, '-' and '.' kept; the password and the captcha percent-encoded the same
// way from their GBK bytes, so that '&', '=' or '%' in them reach the service as typed.
Text sign_in_form(std::string_view account, std::string_view password, std::string_view captcha);

struct SignInReply {
    Text text;           // GBK, up to its first zero byte; empty when no answer came
    int status_code = 0; // the reply's HTTP status; 0 when no answer came
};

// POSTs the form with `cookies` (the captcha's, `SignInCookie`) as its Cookie header; `cookies`
// then holds those merged with the ones the reply set.
SignInReply post_sign_in(std::string_view service_url, std::string_view form, Text &cookies,
                         const RequestControl &control = {});

struct SignInVerdict {
    bool accepted = false; // a 2xx reply that contains "系统"
    bool disabled = false; // refused, and the reply contains "禁用"
    int failed_status = 0; // the service answered with a status other than 2xx (an error page)
    Text display_name;     // accepted: the text between "href=\"" and ".css"
};

// What the reply of a sign-in means. Only a 2xx reply can accept: a server's error page
// ("系统繁忙") is no sign-in. "系统" is tested first: a reply holding both words is accepted.
SignInVerdict classify_sign_in_reply(const SignInReply &reply);

} // namespace lorvane::signin
