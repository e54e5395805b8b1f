// Both request routines against the real catalogue service on loopback: lookups, the captcha
// and the sign-in, the request lines the server receives, cookies, redirects, converted pages
// and the service's faults.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "net/api_http_request.h"
#include "net/com_http_request.h"
#include "net/http_failure.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

using test::RunningService;

const Text kHit = "\xC3\xFC\xD6\xD0";          // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中
const Text kSystem = "\xCF\xB5\xCD\xB3";       // 系统

// The catalogue number goes into lx and the ISBN into id.
std::string lookup_path(int catalogue, const std::string &isbn)
{
    return "/marc_t.asp?t=20241001&lx=" + std::to_string(catalogue) + "&id=" + isbn;
}

// A service with the test routes the catalogue never serves; /head answers with the request
// head exactly as it arrived.
class ServiceWithTestRoutes {
public:
    // service_ is set only after the running service exists; the route handlers run on server
    // threads and read it through the atomic.
    explicit ServiceWithTestRoutes(service::ServiceOptions options = {})
    {
        options.extra_routes = [this](httplib::Server &server) { add_routes(server); };
        running_ = std::make_unique<RunningService>(std::move(options));
        service_ = &running_->service();
    }
    std::string url(const std::string &path) const { return running_->base_url() + path; }

private:
    // /cookies sends two Set-Cookie lines with attributes, /moved sets a cookie and redirects to a
    // lookup that hits, and /zero puts a zero byte inside the body; the explicit length of 23
    // keeps the bytes after it.
    void add_routes(httplib::Server &server)
    {
        server.Get("/head", [this](const httplib::Request &request, httplib::Response &response) {
            response.set_content(service_.load()->request_head(request), "text/plain");
        });
        server.Post("/head", [this](const httplib::Request &request, httplib::Response &response) {
            response.set_content(service_.load()->request_head(request) + request.body, "text/plain");
        });
        server.Get("/cookies", [](const httplib::Request &, httplib::Response &response) {
            response.set_header("Set-Cookie", "a=1; path=/");
            response.set_header("Set-Cookie", "b=2; HttpOnly");
            response.set_content("ok", "text/plain");
        });
        server.Get("/moved", [](const httplib::Request &, httplib::Response &response) {
            response.set_header("Set-Cookie", "hop=1");
            response.set_redirect(lookup_path(1, service::demo_data().in_first.at(0)));
        });
        server.Get("/zero", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(std::string("<a>x</a>\0<marc>y</marc>", 23), "text/html");
        });
    }

    std::unique_ptr<RunningService> running_;
    std::atomic<service::CatalogueService *> service_{nullptr};
};

// Only the URL and default arguments are used; a page that is already GBK is returned exactly as
// response_body holds it.
TEST(ApiHttpRequestService, LooksUpAHitWithDefaultsOnly)
{
    RunningService service;
    const std::string isbn = service::demo_data().in_first.at(0);
    ApiHttpArguments a;
    const Text page = ApiHttpRequest(service.base_url() + lookup_path(1, isbn), a);
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_EQ(text_between(page, "<a>", "</a>"), kHit);
    EXPECT_FALSE(text_between(page, "<marc>", "</marc>").empty());
    EXPECT_EQ(a.response_body, page) << "a GBK page is returned as it came";
}

TEST(ApiHttpRequestService, LooksUpAMiss)
{
    RunningService service;
    const Text page = ApiHttpRequest(service.base_url() + lookup_path(1, service::demo_data().in_none.at(0)));
    EXPECT_EQ(text_between(page, "<a>", "</a>"), kMiss);
}

TEST(ApiHttpRequestService, ServerReceivesTheDefaultLinesInOrder)
{
    ServiceWithTestRoutes service;
    const Text head = ApiHttpRequest(service.url("/head"));
    EXPECT_EQ(head, "GET /head HTTP/1.1\r\nHost: " + service.url("").substr(7) +
                        "\r\nUser-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
                        "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
                        "Accept-Language: zh-cn\r\nCache-Control: no-cache\r\n\r\n");
}

// Method 1 is POST. The extra header comes before User-Agent, and Cookie and Content-Length follow
// Cache-Control; 7 is the length of "id=9787".
TEST(ApiHttpRequestService, PostsTheFormWithItsCookies)
{
    ServiceWithTestRoutes service;
    ApiHttpArguments a;
    a.method = 1;
    a.body_text = "id=9787";
    a.send_cookies = "sid=5";
    a.extra_headers = "X-Row: 3";
    const Text echoed = ApiHttpRequest(service.url("/head"), a);
    EXPECT_TRUE(echoed.starts_with("POST /head HTTP/1.1\r\n")) << echoed;
    EXPECT_NE(echoed.find("\r\nX-Row: 3\r\nUser-Agent: "), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("\r\nContent-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache\r\n"
                          "Cookie: sid=5\r\nContent-Length: 7\r\n\r\nid=9787"),
              std::string::npos)
        << echoed;
}

// Received a=1 and b=2 come first, sent b=0 is skipped because b is taken, then c=3 is appended;
// both fields end up holding the merged text.
TEST(ApiHttpRequestService, CollectsAndMergesSetCookieLines)
{
    ServiceWithTestRoutes service;
    ApiHttpArguments a;
    a.send_cookies = "b=0; c=3";
    ApiHttpRequest(service.url("/cookies"), a);
    EXPECT_EQ(a.received_cookies, "a=1; b=2; c=3");
    EXPECT_EQ(a.send_cookies, "a=1; b=2; c=3");
}

// The hop cookie set by the 302 is not kept, and no location is reported once the redirect has
// been followed.
TEST(ApiHttpRequestService, FollowsARedirectToTheLookup)
{
    ServiceWithTestRoutes service;
    ApiHttpArguments a;
    const Text page = ApiHttpRequest(service.url("/moved"), a);
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_EQ(text_between(page, "<a>", "</a>"), kHit);
    EXPECT_EQ(a.received_cookies, "") << "only the final response's cookies";
    EXPECT_EQ(a.redirect_location, "");
}

// With redirects off, the 302 itself is reported along with its location and its cookie.
TEST(ApiHttpRequestService, ReportsARedirectWhenTold)
{
    ServiceWithTestRoutes service;
    ApiHttpArguments a;
    a.disable_redirects = true;
    ApiHttpRequest(service.url("/moved"), a);
    EXPECT_EQ(a.status_text, "302 Found");
    EXPECT_EQ(a.redirect_location, lookup_path(1, service::demo_data().in_first.at(0)));
    EXPECT_EQ(a.received_cookies, "hop=1");
}

// The returned page is converted to GBK, so the miss verdict matches, while response_body keeps
// the UTF-8 bytes as they were sent.
TEST(ApiHttpRequestService, ConvertsAUtf8PageToGbk)
{
    service::ServiceOptions options;
    options.utf8_pages = true;
    RunningService service(std::move(options));
    ApiHttpArguments a;
    const Text page = ApiHttpRequest(service.base_url() + lookup_path(1, service::demo_data().in_none.at(0)), a);
    EXPECT_EQ(text_between(page, "<a>", "</a>"), kMiss);
    EXPECT_NE(a.response_body, page);
    EXPECT_NE(a.response_body.find("\xE6\x9C\xAA\xE5\x91\xBD\xE4\xB8\xAD"), std::string::npos) << "sent as UTF-8";
}

// The returned text ends at the first zero byte; response_body keeps all 23 bytes.
TEST(ApiHttpRequestService, ZeroByteEndsTheText)
{
    ServiceWithTestRoutes service;
    ApiHttpArguments a;
    EXPECT_EQ(ApiHttpRequest(service.url("/zero"), a), "<a>x</a>");
    EXPECT_EQ(a.response_body, std::string("<a>x</a>\0<marc>y</marc>", 23));
}

service::ServiceOptions failing(service::FaultKind kind)
{
    service::ServiceOptions options;
    options.faults = {{kind, 1.0}};
    return options;
}

// A one-second timeout keeps the test short; a hang gives an empty page and the no-response
// status.
TEST(ApiHttpRequestService, HangingServiceTimesOut)
{
    RunningService service(failing(service::FaultKind::hang));
    ApiHttpArguments a;
    a.timeout_seconds = 1;
    EXPECT_EQ(ApiHttpRequest(service.base_url() + lookup_path(1, "9787500000001"), a), "");
    EXPECT_EQ(a.status_text, http_failure::kNoResponse);
}

// A reset is reported with the same status as a hang.
TEST(ApiHttpRequestService, ResetConnectionIsNoAnswer)
{
    RunningService service(failing(service::FaultKind::reset));
    ApiHttpArguments a;
    EXPECT_EQ(ApiHttpRequest(service.base_url() + lookup_path(1, "9787500000001"), a), "");
    EXPECT_EQ(a.status_text, http_failure::kNoResponse);
}

// The status and the bytes that did come are kept, so the verdict is there but the record is cut.
TEST(ApiHttpRequestService, TruncatedBodyKeepsTheStatusAndWhatCame)
{
    RunningService service(failing(service::FaultKind::truncate));
    ApiHttpArguments a;
    const Text page = ApiHttpRequest(service.base_url() + lookup_path(1, service::demo_data().in_first.at(0)), a);
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_FALSE(a.response_body.empty());
    EXPECT_TRUE(page.starts_with("<a>" + kHit + "</a>")) << page;
    EXPECT_EQ(text_between(page, "<marc>", "</marc>"), "") << "the record did not arrive whole";
}

// A 500 page still counts as a response, and its status line is reported.
TEST(ApiHttpRequestService, ErrorPageIsAnAnswer)
{
    RunningService service(failing(service::FaultKind::error));
    ApiHttpArguments a;
    ApiHttpRequest(service.base_url() + lookup_path(1, "9787500000001"), a);
    EXPECT_TRUE(a.status_text.starts_with("500 ")) << a.status_text;
}

// The service is destroyed at the end of the inner block, so the port refuses the connection,
// which is reported as a send failure rather than as no response.
TEST(ApiHttpRequestService, StoppedServiceRefusesTheConnection)
{
    std::string url;
    {
        RunningService service;
        url = service.base_url() + lookup_path(1, "9787500000001");
    }
    ApiHttpArguments a;
    EXPECT_EQ(ApiHttpRequest(url, a), "");
    EXPECT_EQ(a.status_text, http_failure::kSend);
}

// A fixed captcha makes the code known to the test; the left-over cookie shows that
// received_cookies is replaced, not merged, and the check on ';' shows that the attributes were
// stripped.
TEST(ComHttpRequestService, CaptchaThenSignIn)
{
    service::ServiceOptions options;
    options.fixed_captcha = "4821";
    RunningService service(std::move(options));

    Text sign_in_cookie = "left over";
    ComHttpArguments captcha;
    captcha.received_cookies = sign_in_cookie;
    const Bytes picture = ComHttpRequest(service.base_url() + "/ccadmin/safecode.asp?", captcha);
    sign_in_cookie = captcha.received_cookies;
    EXPECT_TRUE(picture.starts_with("\x89PNG")) << "the captcha picture";
    EXPECT_TRUE(sign_in_cookie.starts_with("ASPSESSIONID=")) << sign_in_cookie;
    EXPECT_EQ(sign_in_cookie.find(';'), std::string::npos) << sign_in_cookie;

    ComHttpArguments login;
    login.method = 1;
    login.body_text = "admin=demo&password=demo&verifycode=4821";
    login.send_cookies = sign_in_cookie;
    login.extra_headers = "";
    const Bytes reply = ComHttpRequest(service.base_url() + "/ccadmin/adminloginpass.asp", login);
    EXPECT_EQ(login.status_code, 200);
    EXPECT_NE(reply.find(kSystem), std::string::npos) << "accepted";
    EXPECT_EQ(login.send_cookies, sign_in_cookie) << "the reply set no cookie, the merged text is the same";
}

// The same flow with a code that differs from the fixed one must not reach the signed-in page.
TEST(ComHttpRequestService, WrongCaptchaIsRefused)
{
    service::ServiceOptions options;
    options.fixed_captcha = "4821";
    RunningService service(std::move(options));
    ComHttpArguments captcha;
    ComHttpRequest(service.base_url() + "/ccadmin/safecode.asp?", captcha);
    ComHttpArguments login;
    login.method = 1;
    login.body_text = "admin=demo&password=demo&verifycode=1111";
    login.send_cookies = captcha.received_cookies;
    const Bytes reply = ComHttpRequest(service.base_url() + "/ccadmin/adminloginpass.asp", login);
    EXPECT_EQ(reply.find(kSystem), std::string::npos);
}

// The second routine uses its own line order: Cookie right after Host, and a Referer that is the
// request URL itself.
TEST(ComHttpRequestService, ServerReceivesTheDefaultLinesAndTheCookie)
{
    ServiceWithTestRoutes service;
    ComHttpArguments a;
    a.method = 1;
    a.body_text = "x=1";
    a.send_cookies = "ASPSESSIONID=AB";
    const Bytes echoed = ComHttpRequest(service.url("/head"), a);
    const std::string host = service.url("").substr(7);
    EXPECT_EQ(echoed, "POST /head HTTP/1.1\r\nHost: " + host +
                          "\r\nCookie: ASPSESSIONID=AB\r\nAccept: */*\r\nReferer: " + service.url("/head") +
                          "\r\nAccept-Language: zh-cn\r\n"
                          "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nx=1");
}

// Both cookies are collected without their attributes, and the body comes back as raw bytes.
TEST(ComHttpRequestService, CollectsSeveralCookies)
{
    ServiceWithTestRoutes service;
    ComHttpArguments a;
    EXPECT_EQ(ComHttpRequest(service.url("/cookies"), a), "ok");
    EXPECT_EQ(a.received_cookies, "a=1; b=2");
    EXPECT_EQ(a.status_code, 200);
}

// On timeout this routine gives an empty body and a status code of 0.
TEST(ComHttpRequestService, HangingServiceGivesNothing)
{
    RunningService service(failing(service::FaultKind::hang));
    ComHttpArguments a;
    a.timeout_seconds = 1;
    EXPECT_EQ(ComHttpRequest(service.base_url() + lookup_path(1, "9787500000001"), a), "");
    EXPECT_EQ(a.status_code, 0);
}

// 160 lookups over 20 threads. Each slot i is written only by the thread that owns it, so the
// vectors need no lock, and every result is checked against demo_holds and demo_record for the
// same index.
TEST(ApiHttpRequestService, TwentyParallelLookupsGetTheirOwnRecords)
{
    RunningService service;
    constexpr int kThreads = 20;
    constexpr int kLookupsPerThread = 8;
    const std::vector<std::string> isbns = service::demo_isbns(kThreads * kLookupsPerThread);
    std::vector<Text> verdicts(isbns.size());
    std::vector<Text> statuses(isbns.size());
    std::vector<Text> records(isbns.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kLookupsPerThread; ++k) {
                const std::size_t i = static_cast<std::size_t>(t * kLookupsPerThread + k);
                ApiHttpArguments a;
                const Text page = ApiHttpRequest(service.base_url() + "/marc_t.asp?t=20241001&lx=1&id=" + isbns[i], a);
                verdicts[i] = text_between(page, "<a>", "</a>");
                records[i] = text_between(page, "<marc>", "</marc>");
                statuses[i] = a.status_text;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        EXPECT_EQ(statuses[i], "200 OK") << isbns[i];
        const bool held = service::demo_holds(1, i);
        EXPECT_EQ(verdicts[i], held ? kHit : kMiss) << isbns[i];
        EXPECT_EQ(records[i], held ? Text(service::demo_record(1, i)) : Text()) << isbns[i];
    }
}

} // namespace
} // namespace lorvane
