// The sign-in requests against the real catalogue service on loopback: the update page, the
// captcha and its cookies, the sign-in form (safe encoding) and the meaning of its replies.
#include "signin/service_requests.h"

#include "support/running_service.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lorvane::signin {
namespace {

using lorvane::test::RunningService;

constexpr std::string_view kDisplayName = "\xD1\xDD\xCA\xBE\xB9\xDD\xD4\xB1"; // 演示馆员

service::ServiceOptions fixed_captcha()
{
    service::ServiceOptions options;
    options.fixed_captcha = "1234";
    return options;
}

struct FormCase {
    const char *account;
    const char *password;
    const char *captcha;
    const char *form;
};

class SignInFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(SignInFormTest, EncodesEachField)
{
    const FormCase &c = GetParam();
    EXPECT_EQ(sign_in_form(c.account, c.password, c.captcha), c.form);
}

INSTANTIATE_TEST_SUITE_P(Fields, SignInFormTest,
                         ::testing::Values(
                             // The account goes as UTF-8: '图书 a&b'.
                             FormCase{"\xCD\xBC\xCA\xE9 a&b", "demo", "12ab",
                                      "admin=%E5%9B%BE%E4%B9%A6%20a%26b&password=demo&verifycode=12ab"},
                             // '&', '=' and '%' of the password and captcha cannot cut or add a field.
                             FormCase{"demo", "p&w=1%", "a=b", "admin=demo&password=p%26w%3D1%25&verifycode=a%3Db"},
                             // A GBK password travels as its own bytes ('密码').
                             FormCase{"u-1.x", "\xC3\xDC\xC2\xEB", "",
                                      "admin=u-1.x&password=%C3%DC%C2%EB&verifycode="}));

struct ReplyCase {
    const char *reply;
    bool accepted;
    bool disabled;
    const char *display_name;
};

class SignInReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SignInReplyTest, IsClassifiedSystemFirst)
{
    const ReplyCase &c = GetParam();
    const SignInVerdict verdict = classify_sign_in_reply({c.reply, 200});
    EXPECT_EQ(verdict.accepted, c.accepted);
    EXPECT_EQ(verdict.disabled, c.disabled);
    EXPECT_EQ(verdict.display_name, c.display_name);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SignInReplyTest,
    ::testing::Values(
        // 系统, with the name between the first href=" and .css
        ReplyCase{"<link href=\"abc.css\"><link href=\"x.css\">\xCF\xB5\xCD\xB3", true, false, "abc"},
        ReplyCase{"\xCF\xB5\xCD\xB3", true, false, ""},                  // 系统 without a name
        ReplyCase{"\xCF\xB5\xCD\xB3 \xBD\xFB\xD3\xC3", true, false, ""}, // 系统 and 禁用: accepted
        ReplyCase{"\xD5\xCB\xBA\xC5\xBD\xFB\xD3\xC3", false, true, ""},  // 禁用: disabled
        ReplyCase{"", false, false, ""},                                 // an empty page
        ReplyCase{"<a href=\"abc.css\">refused</a>", false, false, ""},  // a name means nothing when refused
        // 系 and 统 split over two characters (C5CF B5CD B3..) is no 系统
        ReplyCase{"\xC5\xCF\xB5\xCD\xB3\xA1", false, false, ""}));

// A server error page that happens to say "系统" ("系统繁忙") is no sign-in; only a 2xx reply
// can accept.
class ErrorPageSignIn : public ::testing::TestWithParam<int> {};

TEST_P(ErrorPageSignIn, IsRefusedWithItsStatus)
{
    const int status = GetParam();
    service::ServiceOptions options = fixed_captcha();
    options.sign_in_status = status;
    RunningService service(std::move(options));
    Text cookies = fetch_captcha_picture(service.base_url()).cookies;
    const SignInReply reply = post_sign_in(service.base_url(), sign_in_form("demo", "demo", "1234"), cookies);
    EXPECT_EQ(reply.status_code, status);
    if (status == 503) {
        EXPECT_NE(reply.text.find("\xCF\xB5\xCD\xB3"), Text::npos); // the page says 系统繁忙
    }
    const SignInVerdict verdict = classify_sign_in_reply(reply);
    EXPECT_FALSE(verdict.accepted);
    EXPECT_FALSE(verdict.disabled);
    EXPECT_EQ(verdict.failed_status, status);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ErrorPageSignIn, ::testing::Values(503, 500, 404, 403));

TEST(ServiceRequests, UpdatePageAnnouncesTheVersion)
{
    RunningService service;
    const Bytes page = fetch_update_page(service.base_url());
    EXPECT_NE(page.find("version=\"1.3\""), Bytes::npos);
    // A trailing slash of the address changes nothing.
    EXPECT_EQ(fetch_update_page(service.base_url() + "/"), page);
}

TEST(ServiceRequests, UnreachableServiceGivesNothing)
{
    EXPECT_TRUE(fetch_update_page("http://127.0.0.1:1").empty());
    const CaptchaReply captcha = fetch_captcha_picture("http://127.0.0.1:1");
    EXPECT_TRUE(captcha.picture.empty());
    EXPECT_TRUE(captcha.cookies.empty());
    Text cookies = "ASPSESSIONID=ABC";
    const SignInReply reply = post_sign_in("http://127.0.0.1:1", sign_in_form("demo", "demo", "1234"), cookies);
    EXPECT_TRUE(reply.text.empty());
    EXPECT_EQ(reply.status_code, 0);
    EXPECT_FALSE(classify_sign_in_reply(reply).accepted);
    EXPECT_EQ(classify_sign_in_reply(reply).failed_status, 0);
}

TEST(ServiceRequests, EachCaptchaReplacesTheCookiesAndTheLastOneSignsIn)
{
    RunningService service(fixed_captcha());
    const CaptchaReply first = fetch_captcha_picture(service.base_url());
    const CaptchaReply second = fetch_captcha_picture(service.base_url());
    ASSERT_TRUE(first.cookies.starts_with("ASPSESSIONID="));
    ASSERT_TRUE(second.cookies.starts_with("ASPSESSIONID="));
    EXPECT_NE(first.cookies, second.cookies);
    EXPECT_TRUE(second.picture.starts_with("\x89PNG"));

    Text cookies = second.cookies;
    const SignInReply reply = post_sign_in(service.base_url(), sign_in_form("demo", "demo", "1234"), cookies);
    EXPECT_EQ(reply.status_code, 200);
    const SignInVerdict verdict = classify_sign_in_reply(reply);
    EXPECT_TRUE(verdict.accepted);
    EXPECT_EQ(verdict.display_name, kDisplayName);
    // The cookies sent stay, merged with whatever the reply set.
    EXPECT_NE(cookies.find(second.cookies), Text::npos);
}

TEST(ServiceRequests, RefusedAndDisabledAccounts)
{
    RunningService service(fixed_captcha());
    Text cookies = fetch_captcha_picture(service.base_url()).cookies;
    SignInVerdict verdict =
        classify_sign_in_reply(post_sign_in(service.base_url(), sign_in_form("demo", "wrong", "1234"), cookies));
    EXPECT_FALSE(verdict.accepted);
    EXPECT_FALSE(verdict.disabled);

    // A refused attempt keeps the picture's session: the same cookies sign the disabled
    // account in as far as the service lets it.
    verdict =
        classify_sign_in_reply(post_sign_in(service.base_url(), sign_in_form("disabled", "disabled", "1234"), cookies));
    EXPECT_FALSE(verdict.accepted);
    EXPECT_TRUE(verdict.disabled);

    // Without the captcha's cookies the code means nothing.
    Text none;
    verdict = classify_sign_in_reply(post_sign_in(service.base_url(), sign_in_form("demo", "demo", "1234"), none));
    EXPECT_FALSE(verdict.accepted);
}

TEST(ServiceRequests, PasswordWithFormCharactersSignsIn)
{
    service::ServiceOptions options = fixed_captcha();
    options.accounts.push_back({"\xCD\xBC\xCA\xE9 a&b", "p&w=1%", false, ""}); // 图书 a&b
    RunningService service(std::move(options));
    Text cookies = fetch_captcha_picture(service.base_url()).cookies;
    const SignInReply reply =
        post_sign_in(service.base_url(), sign_in_form("\xCD\xBC\xCA\xE9 a&b", "p&w=1%", "1234"), cookies);
    EXPECT_TRUE(classify_sign_in_reply(reply).accepted);
}

TEST(ServiceRequests, CancelAbandonsARequestThatGetsNoAnswer)
{
    std::atomic<bool> released = false;
    service::ServiceOptions options;
    options.extra_routes = [&released](httplib::Server &server) {
        server.Get("/silent/update.asp", [&released](const httplib::Request &, httplib::Response &response) {
            while (!released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            response.set_content("version=\"1.3\"", "text/html");
        });
    };
    RunningService service(std::move(options));
    std::atomic<bool> cancel = false;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    // Ten minutes to wait: only the flag can end it within the test's time.
    const Bytes page = fetch_update_page(service.base_url() + "/silent", {&cancel, 600});
    canceller.join();
    released = true;
    EXPECT_TRUE(page.empty());
}

} // namespace
} // namespace lorvane::signin
