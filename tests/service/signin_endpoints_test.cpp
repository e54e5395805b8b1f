// The update page, the captcha and the sign-in through real HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include "service/form_fields.h"
#include "support/running_service.h"
#include "text/encoding.h"
#include "text/percent_codec.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

constexpr const char *kSystem = "\xCF\xB5\xCD\xB3";                          // 系统
constexpr const char *kDisabled = "\xBD\xFB\xD3\xC3";                        // 禁用
constexpr const char *kError = "\xB4\xED\xCE\xF3";                           // 错误
constexpr const char *kDemoDisplayName = "\xD1\xDD\xCA\xBE\xB9\xDD\xD4\xB1"; // 演示馆员

bool contains(const std::string &text, const std::string &part)
{
    // Whether part occurs anywhere in text.
    return text.find(part) != std::string::npos;
}

service::ServiceOptions with_captcha(const std::string &code)
{
    // fixed_captcha makes the code the picture shows known to the test; without it the codes are
    // random.
    service::ServiceOptions options;
    options.fixed_captcha = code;
    return options;
}

// --- /update.asp

TEST(UpdatePage, AnnouncesVersionDownloadAndDescriptionInGbk)
{
    test::RunningService service;
    httplib::Client client(service.base_url());
    const auto reply = client.Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // By default the version is 1.3 and the download address is built from the service's own base
    // URL.
    EXPECT_EQ(text_between(reply->body, "version=\"", "\""), "1.3");
    EXPECT_EQ(text_between(reply->body, "download=\"", "\""), service.base_url() + "/download/Lorvane-1.3.zip");
    const Text description = text_between(reply->body, "description\" content=\"", "\"");
    EXPECT_FALSE(description.empty());
    // Converting to UTF-8 and back leaves the description unchanged, so it is valid GBK.
    EXPECT_EQ(utf8_to_gbk(gbk_to_utf8(description)), description);
    EXPECT_TRUE(contains(reply->body, "charset=gb2312"));
    // Outside maintenance the page carries no error text.
    EXPECT_FALSE(contains(reply->body, kError));
}

TEST(UpdatePage, TakesVersionDownloadAndDescriptionFromTheOptions)
{
    service::ServiceOptions options;
    options.version = "1.4";
    options.download = "http://example.org/x.zip";
    options.description = "y";
    test::RunningService service(std::move(options));
    httplib::Client client(service.base_url());
    const auto reply = client.Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_EQ(text_between(reply->body, "version=\"", "\""), "1.4");
    EXPECT_EQ(text_between(reply->body, "download=\"", "\""), "http://example.org/x.zip");
    EXPECT_EQ(text_between(reply->body, "description\" content=\"", "\""), "y");
}

TEST(UpdatePage, EmptyDownloadAddressStaysEmpty)
{
    service::ServiceOptions options;
    // An empty download address is sent as it is and does not fall back to the default built from
    // the base URL.
    options.download = "";
    test::RunningService service(std::move(options));
    const auto reply = httplib::Client(service.base_url()).Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(contains(reply->body, "download=\"\""));
}

TEST(UpdatePage, MaintenanceSaysErrorBothAsGbkAndToAReaderThatDecodesUtf8)
{
    service::ServiceOptions options;
    options.maintenance = true;
    test::RunningService service(std::move(options));
    const auto reply = httplib::Client(service.base_url()).Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(contains(reply->body, kError));
    // The client's start-up read: percent-decode, then read as UTF-8.
    EXPECT_TRUE(contains(percent_decode(reply->body, true), kError));
    // After decoding, the version attribute is still readable, so the client still gets 1.3 during
    // maintenance.
    EXPECT_EQ(text_between(percent_decode(reply->body, true), "version=\"", "\""), "1.3");
}

TEST(UpdatePage, Utf8PagesAreDeclaredAndSentAsUtf8)
{
    service::ServiceOptions options;
    options.utf8_pages = true;
    options.maintenance = true;
    test::RunningService service(std::move(options));
    const auto reply = httplib::Client(service.base_url()).Get("/update.asp");
    ASSERT_TRUE(reply);
    // With utf8_pages the header and the page both declare utf-8, and the error text arrives
    // converted from GBK with the GBK bytes gone.
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(contains(reply->body, "charset=utf-8"));
    EXPECT_TRUE(contains(reply->body, gbk_to_utf8(kError)));
    EXPECT_FALSE(contains(reply->body, kError));
}

// --- /ccadmin/safecode.asp?

struct PictureCase {
    service::CaptchaFormat format;
    const char *content_type;
    // The first bytes of a file in that format.
    std::string signature;
};

class CaptchaPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CaptchaPicture, ComesInTheChosenFormatWithASessionCookie)
{
    service::ServiceOptions options;
    options.captcha_format = GetParam().format;
    test::RunningService service(std::move(options));
    const auto reply = httplib::Client(service.base_url()).Get("/ccadmin/safecode.asp?");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), GetParam().content_type);
    EXPECT_EQ(reply->body.substr(0, GetParam().signature.size()), GetParam().signature);
    const std::string cookie = reply->get_header_value("Set-Cookie");
    // The cookie must start with the session name and end with "; path=/", whose 8 characters are
    // the last 8 of the header.
    EXPECT_TRUE(cookie.rfind("ASPSESSIONID=", 0) == 0) << cookie;
    EXPECT_EQ(cookie.substr(cookie.size() - 8), "; path=/") << cookie;
}

INSTANTIATE_TEST_SUITE_P(Formats, CaptchaPicture,
                         ::testing::Values(PictureCase{service::CaptchaFormat::png, "image/png", "\x89PNG"},
                                           PictureCase{service::CaptchaFormat::gif, "image/gif", "GIF8"},
                                           PictureCase{service::CaptchaFormat::bmp, "image/bmp", "BM"},
                                           PictureCase{service::CaptchaFormat::jpeg, "image/jpeg",
                                                       std::string("\xFF\xD8\xFF", 3)}));

TEST(CaptchaPicture, EveryFetchWithoutCookieStartsANewSession)
{
    test::RunningService service;
    httplib::Client client(service.base_url());
    const auto first = client.Get("/ccadmin/safecode.asp?");
    const auto second = client.Get("/ccadmin/safecode.asp?");
    ASSERT_TRUE(first && second);
    // The client sends no Cookie header here, so each fetch opens a session and gets its own
    // cookie.
    EXPECT_NE(first->get_header_value("Set-Cookie"), second->get_header_value("Set-Cookie"));
}

TEST(CaptchaPicture, SameCodeAndSeedDrawTheSamePictureAndOtherCodesDiffer)
{
    using service::draw_captcha;
    // The picture depends only on code, format and seed: the same inputs give the same bytes, and
    // another code changes them.
    EXPECT_EQ(draw_captcha("1234", service::CaptchaFormat::png, 7),
              draw_captcha("1234", service::CaptchaFormat::png, 7));
    EXPECT_NE(draw_captcha("1234", service::CaptchaFormat::png, 7),
              draw_captcha("5678", service::CaptchaFormat::png, 7));
}

// --- /ccadmin/adminloginpass.asp

// A client session: fetches a captcha (its cookie) and posts forms with that cookie.
class SignInClient {
public:
    // Holds one session: fetch_captcha stores the cookie the picture came with and post and
    // sign_in send it back, so fetch_captcha must come first for a sign-in to count.
    explicit SignInClient(const std::string &base_url) : client_(base_url) {}

    std::string fetch_captcha()
    {
        const auto reply = client_.Get("/ccadmin/safecode.asp?");
        if (!reply)
            return {};
        const std::string set_cookie = reply->get_header_value("Set-Cookie");
        // Keeps only the name=value part before the first ';', so "ASPSESSIONID=abc; path=/" gives
        // "ASPSESSIONID=abc"; without a ';' the whole header is kept, and without a reply the
        // earlier cookie stays.
        cookie_ = set_cookie.substr(0, set_cookie.find(';'));
        return cookie_;
    }

    httplib::Result post(const std::string &body, bool send_cookie = true)
    {
        httplib::Headers headers;
        // The Cookie header goes out only when asked for and when a cookie was fetched.
        if (send_cookie && !cookie_.empty())
            headers.emplace("Cookie", cookie_);
        return client_.Post("/ccadmin/adminloginpass.asp", headers, body, "application/x-www-form-urlencoded");
    }

    // The body exactly as the client builds it: the account as percent-encoded UTF-8, the
    // password and the captcha as GBK bytes.
    httplib::Result sign_in(const Text &account, const Text &password, const Text &code)
    {
        // Only the account is encoded, so an '&' or '=' in the password or code splits the form,
        // as a later test relies on.
        return post("admin=" + percent_encode(account, true, true) + "&password=" + password + "&verifycode=" + code);
    }

private:
    httplib::Client client_;
    // The session cookie from the last fetch_captcha that got a reply; empty before any.
    std::string cookie_;
};

TEST(SignIn, DemoAccountIsAcceptedWithItsDisplayName)
{
    test::RunningService service(with_captcha("4321"));
    SignInClient client(service.base_url());
    ASSERT_FALSE(client.fetch_captcha().empty());
    const auto reply = client.sign_in("demo", "demo", "4321");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(contains(reply->body, kSystem));
    // The display name comes back as the stylesheet name, read between href=" and .css.
    EXPECT_EQ(text_between(reply->body, "href=\"", ".css"), kDemoDisplayName);
}

struct RefusalCase {
    const char *name;
    const char *account;
    const char *password;
    const char *code;
    bool says_disabled;
};

class SignInRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SignInRefusal, RefusalNeverSaysSystemAndSaysDisabledOnlyForADisabledAccount)
{
    test::RunningService service(with_captcha("4321"));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    const auto reply = client.sign_in(GetParam().account, GetParam().password, GetParam().code);
    ASSERT_TRUE(reply);
    // A refusal is still a 200 page; it must lack the system word, and carry the disabled word
    // exactly when says_disabled is set.
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(contains(reply->body, kSystem));
    EXPECT_EQ(contains(reply->body, kDisabled), GetParam().says_disabled);
}

// Account names are case-sensitive, and a disabled account is reported as such only when both its
// password and the captcha are right; otherwise its refusal looks like any other.
INSTANTIATE_TEST_SUITE_P(Cases, SignInRefusal,
                         ::testing::Values(RefusalCase{"WrongPassword", "demo", "wrong", "4321", false},
                                           RefusalCase{"UnknownAccount", "nobody", "demo", "4321", false},
                                           RefusalCase{"WrongCaptcha", "demo", "demo", "1111", false},
                                           RefusalCase{"EmptyCaptcha", "demo", "demo", "", false},
                                           RefusalCase{"AccountInOtherCase", "Demo", "demo", "4321", false},
                                           RefusalCase{"DisabledAccount", "disabled", "disabled", "4321", true},
                                           RefusalCase{"DisabledAccountWrongPassword", "disabled", "x", "4321", false},
                                           RefusalCase{"DisabledAccountWrongCaptcha", "disabled", "disabled", "1",
                                                       false}),
                         [](const auto &test_case) { return std::string(test_case.param.name); });

TEST(SignIn, WithoutTheCaptchaCookieIsRefused)
{
    test::RunningService service(with_captcha("4321"));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // Right account, password and code, but sent without the session cookie, so there is no
    // session whose code could match.
    const auto reply = client.post("admin=demo&password=demo&verifycode=4321", false);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(contains(reply->body, kSystem));
}

TEST(SignIn, CaptchaCodeIsCheckedPerSession)
{
    test::RunningService service; // random codes
    SignInClient client(service.base_url());
    client.fetch_captcha();
    int accepted = 0;
    for (int code = 0; code < 3; ++code) {
        // Tries 1000, 1001 and 1002 against a random code; at most one of them can match.
        const auto reply = client.sign_in("demo", "demo", std::to_string(1000 + code));
        ASSERT_TRUE(reply);
        accepted += contains(reply->body, kSystem) ? 1 : 0;
    }
    EXPECT_LE(accepted, 1); // only the code the picture showed can pass
}

TEST(SignIn, RefusedAttemptMayRetryWithTheSamePictureButAnAcceptedCodeIsUsedUp)
{
    test::RunningService service(with_captcha("4321"));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // A wrong password does not use up the code, the correct retry does, and the same session
    // cannot sign in with it again; a fresh captcha fetch opens a new session that shows the same
    // fixed code.
    ASSERT_FALSE(contains(client.sign_in("demo", "wrong", "4321")->body, kSystem));
    EXPECT_TRUE(contains(client.sign_in("demo", "demo", "4321")->body, kSystem));
    EXPECT_FALSE(contains(client.sign_in("demo", "demo", "4321")->body, kSystem));
    client.fetch_captcha();
    EXPECT_TRUE(contains(client.sign_in("demo", "demo", "4321")->body, kSystem));
}

TEST(SignIn, CaptchaIsComparedIgnoringLetterCase)
{
    test::RunningService service(with_captcha("AbC1"));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // The code "AbC1" accepts "abc1".
    EXPECT_TRUE(contains(client.sign_in("demo", "demo", "abc1")->body, kSystem));
}

TEST(SignIn, ChineseAccountArrivesAsPercentEncodedUtf8AndPasswordAsGbkBytes)
{
    service::ServiceOptions options = with_captcha("4321");
    const Text name = "\xCD\xBC\xCA\xE9 a&b";                 // 图书 a&b
    const Text password = "\xB9\xDC\xC0\xED\xD4\xB1\xBC\xD7"; // 管理员甲
    // The third member marks the account disabled, as "gone" in a later test shows; with an empty
    // last member the page shows the account name itself as the display name.
    options.accounts.push_back({name, password, false, ""});
    test::RunningService service(std::move(options));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // The encoder turns the GBK name into UTF-8 escapes, with the space as %20 and '&' as %26, so
    // the '&' inside the name does not split the form.
    EXPECT_EQ("admin=" + percent_encode(name, true, true), "admin=%E5%9B%BE%E4%B9%A6%20a%26b");
    const auto reply = client.sign_in(name, password, "4321");
    ASSERT_TRUE(reply);
    // The password arrives as raw GBK bytes and still matches.
    EXPECT_TRUE(contains(reply->body, kSystem));
    EXPECT_EQ(text_between(reply->body, "href=\"", ".css"), name);
}

TEST(SignIn, PasswordWithAmpersandIsSplitAsTheClientSendsItUnescaped)
{
    service::ServiceOptions options = with_captcha("4321");
    options.accounts.push_back({"librarian", "a&b", false, ""});
    test::RunningService service(std::move(options));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // Sent raw, "a&b" splits into password "a" and a stray field "b", so it fails; sent as "a%26b"
    // it matches, so the service decodes the password before comparing.
    EXPECT_FALSE(contains(client.sign_in("librarian", "a&b", "4321")->body, kSystem));
    EXPECT_TRUE(contains(client.sign_in("librarian", "a%26b", "4321")->body, kSystem));
}

TEST(SignIn, GivenAccountsCanBeDisabledAndReplaceABuiltInOne)
{
    service::ServiceOptions options = with_captcha("4321");
    // A given account with a built-in name replaces that account: demo now signs in with "secret"
    // only.
    options.accounts.push_back({"demo", "secret", false, ""});
    options.accounts.push_back({"gone", "gone", true, ""});
    test::RunningService service(std::move(options));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    EXPECT_FALSE(contains(client.sign_in("demo", "demo", "4321")->body, kSystem));
    EXPECT_TRUE(contains(client.sign_in("gone", "gone", "4321")->body, kDisabled));
    const auto accepted = client.sign_in("demo", "secret", "4321");
    EXPECT_EQ(text_between(accepted->body, "href=\"", ".css"), "demo");
}

TEST(SignIn, MissingFormFieldsAre400)
{
    test::RunningService service(with_captcha("4321"));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    // Each body lacks at least one of admin, password and verifycode; "garbage" has no '=' and so
    // names no field the form needs.
    for (const char *body : {"", "admin=demo&password=demo", "admin=demo&verifycode=4321", "garbage"}) {
        const auto reply = client.post(body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << body;
    }
}

TEST(SignIn, Utf8PagesDeclareUtf8AndStillCarryTheMarkers)
{
    service::ServiceOptions options = with_captcha("4321");
    options.utf8_pages = true;
    test::RunningService service(std::move(options));
    SignInClient client(service.base_url());
    client.fetch_captcha();
    const auto reply = client.sign_in("demo", "demo", "4321");
    ASSERT_TRUE(reply);
    // With utf8_pages an accepted page declares utf-8 and carries the system word and the display
    // name converted to UTF-8.
    EXPECT_TRUE(contains(reply->body, "charset=utf-8"));
    EXPECT_TRUE(contains(reply->body, gbk_to_utf8(kSystem)));
    EXPECT_EQ(text_between(reply->body, "href=\"", ".css"), gbk_to_utf8(kDemoDisplayName));
}

// --- form and cookie reading

TEST(FormField, FirstOccurrenceWinsAndValuesStayEncoded)
{
    using service::form_field;
    // Only the first "a" counts, and values come back undecoded.
    EXPECT_EQ(form_field("a=1&b=%41&a=2", "a"), "1");
    EXPECT_EQ(form_field("a=1&b=%41", "b"), "%41");
    // A name without '=' gives an empty value, a value keeps everything after the first '=', a
    // name that only begins with the one asked for does not match, and an empty body has no
    // fields.
    EXPECT_EQ(form_field("a&b=2", "a"), "");
    EXPECT_EQ(form_field("a=x=y", "a"), "x=y");
    EXPECT_FALSE(form_field("ab=1", "a"));
    EXPECT_FALSE(form_field("", "a"));
}

TEST(CookieValues, FindsEveryValueOfTheName)
{
    // Spaces around pairs are ignored, with or without one after ';', and every value of the name
    // comes back in order.
    EXPECT_EQ(service::cookie_values("a=1; ASPSESSIONID=X;b=2;ASPSESSIONID=Y ", "ASPSESSIONID"),
              (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(service::cookie_values("", "a").empty());
}

} // namespace
} // namespace lorvane
