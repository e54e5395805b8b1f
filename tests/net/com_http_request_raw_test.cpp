// ComHttpRequest against a bare loopback listener: the exact request lines, the cookie rules,
// the outputs, and what a kept request object carries from one call to the next.
#include <gtest/gtest.h>

#include "net/com_http_request.h"
#include "net/http_request_object.h"
#include "raw_listener.h"

namespace lorvane {
namespace {

using test::RawListener;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
// The default User-Agent line with its CRLF. Expected extra_headers drop the last two characters,
// because that text ends without a CRLF.
const std::string kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n";

// Fills "{url}" with the full URL of /p and "{host}" with the address and port; 5 and 6 are the
// marker lengths.
std::string replace_markers(std::string text, const RawListener &listener)
{
    const std::string host = "127.0.0.1:" + std::to_string(listener.port());
    for (std::size_t at = text.find("{url}"); at != std::string::npos; at = text.find("{url}"))
        text.replace(at, 5, listener.url("/p"));
    for (std::size_t at = text.find("{host}"); at != std::string::npos; at = text.find("{host}"))
        text.replace(at, 6, host);
    return text;
}

struct RequestCase {
    const char *name;
    void (*prepare)(ComHttpArguments &);
    std::string expected_request; // "{host}" and "{url}" stand for the listener's address
    // What the call writes back into extra_headers: the caller's lines, then the default lines,
    // normalised and without a trailing CRLF.
    std::string expected_extra_headers;
    // nullopt means send_cookies stays unset and no Cookie line is sent. An empty string still
    // sends a bare "Cookie:".
    std::optional<std::string> expected_send_cookies;
};

class ComRequestBytes : public testing::TestWithParam<RequestCase> {};

// Besides the bytes sent, the test checks the header text the call writes back into extra_headers
// and the send_cookies it leaves.
TEST_P(ComRequestBytes, SendsExactlyTheseLines)
{
    const RequestCase &c = GetParam();
    RawListener listener(RawListener::reply(kOk));
    ComHttpArguments a;
    c.prepare(a);
    EXPECT_EQ(ComHttpRequest(listener.url("/p"), a), "ok");
    EXPECT_EQ(a.status_code, 200);
    ASSERT_EQ(listener.requests().size(), 1u);
    EXPECT_EQ(listener.requests()[0], replace_markers(c.expected_request, listener));
    EXPECT_EQ(a.extra_headers, replace_markers(c.expected_extra_headers, listener));
    EXPECT_EQ(a.send_cookies, c.expected_send_cookies);
}

// Case notes: the default Referer is the request URL itself. A caller's Referer replaces it, and a
// caller's Connection line is kept in extra_headers but not sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComRequestBytes,
    testing::Values(
        RequestCase{"url_only", [](ComHttpArguments &) {},
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nAccept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n" +
                        kUserAgent + "\r\n",
                    "Accept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n" +
                        kUserAgent.substr(0, kUserAgent.size() - 2),
                    std::nullopt},
        RequestCase{"login_post",
                    [](ComHttpArguments &a) {
                        // 1 is POST. The 40-byte body brings a urlencoded Content-Type and
                        // Content-Length 40 after the default lines.
                        a.method = 1;
                        a.body_text = "admin=demo&password=demo&verifycode=1234";
                        // The Cookie line goes right after Host, ahead of the default lines;
                        // send_cookies is left as given because the reply sets no cookie.
                        a.send_cookies = "ASPSESSIONID=AB";
                    },
                    "POST /p HTTP/1.1\r\nHost: {host}\r\nCookie: ASPSESSIONID=AB\r\nAccept: */*\r\nReferer: {url}\r\n"
                    "Accept-Language: zh-cn\r\n" +
                        kUserAgent +
                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 40\r\n\r\n"
                        "admin=demo&password=demo&verifycode=1234",
                    "Accept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n" + kUserAgent +
                        "Content-Type: application/x-www-form-urlencoded",
                    "ASPSESSIONID=AB"},
        // "Cookie:" is taken out of the text; what is left is sent as the value.
        RequestCase{"cookie_name_inside_the_text",
                    [](ComHttpArguments &a) {
                        a.complete_headers = false;
                        a.merge_cookies = false;
                        // Only the "Cookie:" prefix is removed and the space after it stays. So "
                        // a=1" is both sent, giving two spaces after the colon, and left in
                        // send_cookies.
                        a.send_cookies = "Cookie: a=1";
                    },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nCookie:  a=1\r\n\r\n", "", " a=1"},
        RequestCase{"empty_cookies_send_an_empty_header",
                    [](ComHttpArguments &a) {
                        a.complete_headers = false;
                        // Set but empty, as opposed to unset: an empty Cookie line is still sent.
                        a.send_cookies = "";
                    },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nCookie:\r\n\r\n", "", ""},
        RequestCase{"one_line_without_crlf",
                    [](ComHttpArguments &a) {
                        a.complete_headers = false;
                        a.normalize_names = false;
                        // A single line without CRLF is accepted as it is and kept unchanged in
                        // extra_headers.
                        a.extra_headers = "X-Test: 1";
                    },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nX-Test: 1\r\n\r\n", "X-Test: 1", std::nullopt},
        RequestCase{"callers_lines_completed_and_normalised",
                    [](ComHttpArguments &a) { a.extra_headers = "referer: http://a/\r\nconnection: keep-alive"; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nReferer: http://a/\r\nAccept: */*\r\n"
                    "Accept-Language: zh-cn\r\n" +
                        kUserAgent + "\r\n",
                    "Referer: http://a/\r\nConnection: keep-alive\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" +
                        kUserAgent.substr(0, kUserAgent.size() - 2),
                    std::nullopt},
        // A name given twice is one header, with the later value.
        RequestCase{"later_value_replaces_earlier",
                    [](ComHttpArguments &a) {
                        a.complete_headers = false;
                        // Names are normalised to capitalised form, so x-a and X-A are one header,
                        // sent in the place of its first line. extra_headers still lists all three
                        // lines.
                        a.extra_headers = "x-a: 1\r\nx-b: 2\r\nX-A: 3";
                    },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nX-A: 3\r\nX-B: 2\r\n\r\n", "X-A: 1\r\nX-B: 2\r\nX-A: 3",
                    std::nullopt},
        RequestCase{"body_bytes_win",
                    [](ComHttpArguments &a) {
                        a.method = 3;
                        a.complete_headers = false;
                        a.body_text = "text";
                        // body_bytes is sent in place of body_text; with complete_headers off, no
                        // Content-Type is added.
                        a.body_bytes = "bytes";
                    },
                    "PUT /p HTTP/1.1\r\nHost: {host}\r\nContent-Length: 5\r\n\r\nbytes", "", std::nullopt},
        RequestCase{"method_out_of_range_is_get",
                    [](ComHttpArguments &a) {
                        // -1 is below the method range and falls back to GET.
                        a.method = -1;
                        a.complete_headers = false;
                    },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\n\r\n", "", std::nullopt}),
    [](const testing::TestParamInfo<RequestCase> &c) { return std::string(c.param.name); });

TEST(ComHttpRequestRaw, ReportsStatusHeadersAndCookiesOfTheResponse)
{
    RawListener listener(RawListener::reply("HTTP/1.1 404 Not Found\r\nSet-Cookie: a=1; path=/\r\n"
                                            "Set-Cookie: b=2\r\nContent-Length: 4\r\n\r\nnone"));
    ComHttpArguments a;
    a.received_cookies = "replaced";
    EXPECT_EQ(ComHttpRequest(listener.url("/p"), a), "none");
    EXPECT_EQ(a.status_code, 404);
    // Unlike ApiHttpRequest, the header text leaves out the status line but keeps the closing
    // blank line.
    EXPECT_EQ(a.response_headers, "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\nContent-Length: 4\r\n\r\n");
    // The preset value is replaced, not appended to as in ApiHttpRequest.
    EXPECT_EQ(a.received_cookies, "a=1; b=2");
}

TEST(ComHttpRequestRaw, MergesReceivedCookiesIntoThoseSent)
{
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n"));
    ComHttpArguments a;
    a.send_cookies = "a=0; z=9";
    ComHttpRequest(listener.url("/p"), a);
    // Merged by name: the received a=1 replaces the sent a=0 and z=9 is kept; both outputs get the
    // merged text.
    EXPECT_EQ(a.received_cookies, "a=1; z=9");
    EXPECT_EQ(a.send_cookies, "a=1; z=9");
}

TEST(ComHttpRequestRaw, FailedExchangeLeavesEmptyResults)
{
    ComHttpArguments a;
    a.send_cookies = "s=1";
    a.received_cookies = "old";
    a.response_headers = "old";
    // Preset to a nonzero value, so the reset to 0 is visible.
    a.status_code = 7;
    EXPECT_EQ(ComHttpRequest("http://127.0.0.1:" + std::to_string(RawListener::closed_port()) + "/", a), "");
    EXPECT_EQ(a.status_code, 0);
    EXPECT_EQ(a.response_headers, "");
    EXPECT_EQ(a.received_cookies, "s=1") << "the sent cookies merged with nothing";
}

TEST(ComHttpRequestRaw, BrokenBodyCountsAsAFailedExchange)
{
    // A body shorter than its Content-Length gives the same empty results as no answer, whereas
    // ApiHttpRequest keeps the partial body.
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"));
    ComHttpArguments a;
    EXPECT_EQ(ComHttpRequest(listener.url("/p"), a), "");
    EXPECT_EQ(a.status_code, 0);
}

TEST(ComHttpRequestRaw, NoAnswerInTimeCountsAsAFailedExchange)
{
    RawListener listener([](RawListener &l, RawListener::Socket, const std::string &) { l.hang(10000); });
    ComHttpArguments a;
    a.timeout_seconds = 1;
    EXPECT_EQ(ComHttpRequest(listener.url("/p"), a), "");
    EXPECT_EQ(a.status_code, 0);
}

TEST(ComHttpRequestRaw, ProxyCredentialsGoToTheProxyOnly)
{
    RawListener proxy(RawListener::reply(kOk));
    ComHttpArguments a;
    a.complete_headers = false;
    a.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    a.proxy_user = "u";
    a.proxy_password = "p";
    EXPECT_EQ(ComHttpRequest("http://catalogue.example/p", a), "ok");
    const std::string request = proxy.requests().at(0);
    EXPECT_TRUE(request.starts_with("GET http://catalogue.example/p HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos) << request;
}

RawListener::Answer redirecting()
{
    // A GET to /start gets an empty 302 pointing at /final; anything else gets kOk.
    return [](RawListener &, RawListener::Socket socket, const std::string &request) {
        if (request.starts_with("GET /start "))
            RawListener::send_all(socket, "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 0\r\n\r\n");
        else
            RawListener::send_all(socket, kOk);
    };
}

TEST(ComHttpRequestRaw, RedirectsAreFollowedUnlessSwitchedOff)
{
    RawListener listener(redirecting());
    ComHttpArguments follow;
    EXPECT_EQ(ComHttpRequest(listener.url("/start"), follow), "ok");
    EXPECT_EQ(follow.status_code, 200);
    ComHttpArguments stay;
    stay.disable_redirects = true;
    // With redirects off, the 302's empty body is returned and status_code is 302.
    EXPECT_EQ(ComHttpRequest(listener.url("/start"), stay), "");
    EXPECT_EQ(stay.status_code, 302);
    EXPECT_NE(stay.response_headers.find("Location: /final\r\n"), std::string::npos);
}

// Like the automation object it stands for, a kept object remembers that redirects were
// switched off, its time-outs and its proxy.
TEST(ComHttpRequestRaw, KeptObjectRemembersItsSettings)
{
    RawListener listener(redirecting());
    RawListener proxy(RawListener::reply(kOk));
    HttpRequestObject object;
    // Checked first, since every later call relies on the object.
    ASSERT_TRUE(object.valid());

    ComHttpArguments first;
    first.request_object = &object;
    first.disable_redirects = true;
    first.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    // The request goes to the proxy, which answers kOk to every request.
    ComHttpRequest("http://catalogue.example/start", first);
    EXPECT_EQ(proxy.requests().size(), 1u);

    ComHttpArguments second;
    second.request_object = &object;
    // second sets no proxy, so reaching the proxy again shows the object kept the one from the
    // first call.
    second.timeout_seconds = -1;
    EXPECT_EQ(ComHttpRequest("http://catalogue.example/next", second), "ok");
    EXPECT_EQ(proxy.requests().size(), 2u) << "the proxy is kept";
    EXPECT_TRUE(proxy.requests()[1].starts_with("GET http://catalogue.example/next "));
}

TEST(ComHttpRequestRaw, KeptObjectDoesNotFollowAfterRedirectsWereSwitchedOff)
{
    RawListener listener(redirecting());
    HttpRequestObject object;
    ComHttpArguments first;
    first.request_object = &object;
    first.disable_redirects = true;
    ComHttpRequest(listener.url("/start"), first);
    ComHttpArguments second;
    second.request_object = &object;
    // second does not ask to disable redirects; getting the 302 back shows the object kept the
    // earlier setting.
    ComHttpRequest(listener.url("/start"), second);
    EXPECT_EQ(second.status_code, 302);
}

TEST(ComHttpRequestRaw, KeptObjectSendsTheCookiesItWasGivenBackOnLaterCalls)
{
    RawListener listener([](RawListener &, RawListener::Socket socket, const std::string &) {
        RawListener::send_all(socket, "HTTP/1.1 200 OK\r\nSet-Cookie: sid=42; path=/\r\nContent-Length: 0\r\n\r\n");
    });
    HttpRequestObject object;
    ComHttpArguments first;
    first.request_object = &object;
    // Set but empty on both calls. The second request is expected to carry sid=42, which the
    // object got from the first reply.
    first.send_cookies = "";
    ComHttpRequest(listener.url("/p"), first);
    ComHttpArguments second;
    second.request_object = &object;
    second.send_cookies = "";
    ComHttpRequest(listener.url("/p"), second);
    ASSERT_EQ(listener.requests().size(), 2u);
    EXPECT_NE(listener.requests()[1].find("Cookie: sid=42\r\n"), std::string::npos) << listener.requests()[1];
}

TEST(ComHttpRequestRaw, BadUrlGivesEmptyResults)
{
    ComHttpArguments a;
    // A file URL gives the same empty results as a failed exchange.
    EXPECT_EQ(ComHttpRequest("file:///etc/passwd", a), "");
    EXPECT_EQ(a.status_code, 0);
}

} // namespace
} // namespace lorvane
