/*
 * Builds the service's request addresses and the sign-in form, and runs each request through
 * ComHttpRequest with the caller's cancel flag and time-out. Page and picture bodies have size
 * caps. The captcha's cookies are returned so that the caller passes them to post_sign_in, which
 * hands back the merged set.
 */
#include "signin/service_requests.h"

#include "net/com_http_request.h"
#include "text/gbk_literal.h"
#include "text/percent_codec.h"
#include "text/text_between.h"

namespace lorvane::signin {
namespace {

constexpr std::string_view kAcceptedWord = "系统"_gbk;
constexpr std::string_view kDisabledWord = "禁用"_gbk;

// The service's pages are a few KB; a captcha picture some KB more. Far more is no answer of
// the service's, and is not kept in memory.
constexpr std::size_t kPageMaxBytes = std::size_t{1} << 20;
// 4 MiB, four times the page cap of 1 MiB.
constexpr std::size_t kPictureMaxBytes = std::size_t{4} << 20;

ComHttpArguments arguments_for(const RequestControl &control)
{
    ComHttpArguments arguments;
    arguments.cancel = control.cancel;
    arguments.timeout_seconds = control.timeout_seconds;
    return arguments;
}

} // namespace

std::string service_address(std::string_view service_url, std::string_view path)
{
    if (service_url.ends_with('/')) {
        service_url.remove_suffix(1);
    }
    std::string address(service_url);
    address += path;
    return address;
}

Bytes fetch_update_page(std::string_view service_url, const RequestControl &control)
{
    ComHttpArguments arguments = arguments_for(control);
    arguments.max_body_bytes = kPageMaxBytes;
    return ComHttpRequest(service_address(service_url, kUpdatePagePath), arguments);
}

CaptchaReply fetch_captcha_picture(std::string_view service_url, const RequestControl &control)
{
    ComHttpArguments arguments = arguments_for(control);
    arguments.max_body_bytes = kPictureMaxBytes;
    CaptchaReply reply;
    reply.picture = ComHttpRequest(service_address(service_url, kCaptchaPath), arguments);
    reply.cookies = std::move(arguments.received_cookies);
    return reply;
}

Text sign_in_form(std::string_view account, std::string_view password, std::string_view captcha)
{
    Text form = "admin=";
    form += percent_encode(account, true, true);
    form += "&password=";
    form += percent_encode(password, true);
    form += "&verifycode=";
    form += percent_encode(captcha, true);
    return form;
}

SignInReply post_sign_in(std::string_view service_url, std::string_view form, Text &cookies,
                         const RequestControl &control)
{
    ComHttpArguments arguments = arguments_for(control);
    arguments.method = 1; // POST
    arguments.body_text = Text(form);
    arguments.send_cookies = cookies;
    arguments.max_body_bytes = kPageMaxBytes;
    const Bytes body = ComHttpRequest(service_address(service_url, kSignInPath), arguments);
    // Read back after the call, when it holds the merged cookies; when it holds none, `cookies`
    // becomes empty.
    cookies = arguments.send_cookies.value_or(Text());
    return {Text(up_to_first_zero(body)), arguments.status_code};
}

SignInVerdict classify_sign_in_reply(const SignInReply &reply)
{
    SignInVerdict verdict;
    // Status 0 means no answer and sets no failure. Any other status outside 200–299, such as 302
    // or 500, only sets failed_status.
    if (reply.status_code != 0 && (reply.status_code < 200 || reply.status_code > 299)) {
        verdict.failed_status = reply.status_code;
        return verdict;
    }
    // Status 0 never accepts. kAcceptedWord is tested first, so disabled is set only on a refusal.
    verdict.accepted = reply.status_code != 0 && find_text(reply.text, kAcceptedWord) != std::string_view::npos;
    if (verdict.accepted) {
        verdict.display_name = text_between(reply.text, "href=\"", ".css");
    } else {
        verdict.disabled = find_text(reply.text, kDisabledWord) != std::string_view::npos;
    }
    return verdict;
}

} // namespace lorvane::signin
