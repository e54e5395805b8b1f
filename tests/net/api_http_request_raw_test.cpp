// ApiHttpRequest against a bare loopback listener: the exact bytes of each request, and answers
// that no regular server gives (broken bodies, silence, closed and reset connections).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/api_http_request.h"
#include "net/com_http_request.h"
#include "net/http_failure.h"
#include "raw_listener.h"

namespace lorvane {
namespace {

using test::RawListener;

// A complete 200 answer whose two-byte body is "ok". With Connection: close, each exchange ends
// after this one reply.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
// The four lines ApiHttpRequest adds when complete_headers keeps its default, in the order the
// cases expect them. Cases that set complete_headers to false expect none of them.
const std::string kDefaultLines =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n";
// Expected after the default lines, or after Content-Type for a form post. It is also absent when
// complete_headers is false.
const std::string kCacheLine = "Cache-Control: no-cache\r\n";

std::string replace_host(std::string text, const RawListener &listener)
{
    const std::string host = "127.0.0.1:" + std::to_string(listener.port());
    // Searching again from the start after each replacement ends, because the inserted address
    // never contains the marker. The 6 is the length of "{host}".
    for (std::size_t at = text.find("{host}"); at != std::string::npos; at = text.find("{host}"))
        text.replace(at, 6, host);
    return text;
}

// One row of the parameterised request test: a URL path, a function that fills in the arguments,
// and the whole request text expected on the wire.
struct RequestCase {
    const char *name;
    std::string path;
    // A captureless lambda converts to this plain function pointer, which keeps the case an
    // ordinary copyable value for testing::Values.
    void (*prepare)(ApiHttpArguments &);
    std::string expected; // "{host}" stands for the listener's address
};

class ApiRequestBytes : public testing::TestWithParam<RequestCase> {};

// Each case is one exchange with a listener that answers kOk. The whole request, from request line
// to body, must match byte for byte, so header order and capitalisation are part of what is
// tested.
TEST_P(ApiRequestBytes, SendsExactlyTheseLines)
{
    const RequestCase &c = GetParam();
    RawListener listener(RawListener::reply(kOk));
    ApiHttpArguments a;
    c.prepare(a);
    // The call returns the body as text and writes the status line, without its protocol part,
    // into status_text.
    EXPECT_EQ(ApiHttpRequest(listener.url(c.path), a), "ok");
    EXPECT_EQ(a.status_text, "200 OK");
    // ASSERT stops the test before requests()[0] is read if nothing arrived; a count of exactly
    // one also rules out a second attempt.
    ASSERT_EQ(listener.requests().size(), 1u);
    EXPECT_EQ(listener.requests()[0], replace_host(c.expected, listener));
}

// The last argument names each generated test after the case's name field. gtest requires those
// names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiRequestBytes,
    testing::Values(
        RequestCase{"url_only", "/marc_t.asp?t=20241001&lx=1&id=9787", [](ApiHttpArguments &) {},
                    "GET /marc_t.asp?t=20241001&lx=1&id=9787 HTTP/1.1\r\nHost: {host}\r\n" + kDefaultLines +
                        kCacheLine + "\r\n"},
        RequestCase{"no_path_asks_for_root", "", [](ApiHttpArguments &) {},
                    "GET / HTTP/1.1\r\nHost: {host}\r\n" + kDefaultLines + kCacheLine + "\r\n"},
        RequestCase{"post_form_with_cookies", "/login",
                    [](ApiHttpArguments &a) {
                        // Method numbers as these cases use them: 1 is POST, 2 HEAD and 3 PUT, and
                        // a value outside that range, such as 8 or -1, is sent as GET.
                        a.method = 1;
                        // This body is 21 bytes, the Content-Length in the expected text. A form
                        // body also brings the urlencoded Content-Type, which is placed before the
                        // cache line.
                        a.body_text = "admin=demo&password=x";
                        // Sent as written, as one Cookie line after the cache line and before
                        // Content-Length.
                        a.send_cookies = "sid=1; b=2";
                    },
                    "POST /login HTTP/1.1\r\nHost: {host}\r\n" + kDefaultLines +
                        "Content-Type: application/x-www-form-urlencoded\r\n" + kCacheLine +
                        "Cookie: sid=1; b=2\r\nContent-Length: 21\r\n\r\nadmin=demo&password=x"},
        RequestCase{"method_out_of_range_is_get", "/", [](ApiHttpArguments &a) { a.method = 8; },
                    "GET / HTTP/1.1\r\nHost: {host}\r\n" + kDefaultLines + kCacheLine + "\r\n"},
        RequestCase{"callers_lines_first_keep_alive_dropped", "/",
                    [](ApiHttpArguments &a) { a.extra_headers = "connection: keep-alive\r\nx-token: 7"; },
                    "GET / HTTP/1.1\r\nHost: {host}\r\nX-Token: 7\r\n" + kDefaultLines + kCacheLine + "\r\n"},
        RequestCase{"lower_case_user_agent_replaces_default", "/",
                    [](ApiHttpArguments &a) { a.extra_headers = "user-agent: Lorvane"; },
                    "GET / HTTP/1.1\r\nHost: {host}\r\nUser-Agent: Lorvane\r\n"
                    "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
                    "Accept-Language: zh-cn\r\n" +
                        kCacheLine + "\r\n"},
        // Nothing but what the caller gives: libcurl adds no Accept line of its own.
        RequestCase{"no_default_lines", "/", [](ApiHttpArguments &a) { a.complete_headers = false; },
                    "GET / HTTP/1.1\r\nHost: {host}\r\n\r\n"},
        RequestCase{"empty_header_value_is_sent", "/",
                    [](ApiHttpArguments &a) {
                        a.complete_headers = false;
                        // A name with nothing after the colon is still sent, exactly as
                        // "X-Empty:".
                        a.extra_headers = "X-Empty:";
                    },
                    "GET / HTTP/1.1\r\nHost: {host}\r\nX-Empty:\r\n\r\n"},
        RequestCase{"body_bytes_win_and_keep_zero_bytes", "/put",
                    [](ApiHttpArguments &a) {
                        a.method = 3;
                        a.complete_headers = false;
                        a.body_text = "ignored";
                        // The expected body is the three bytes a, zero, b with Content-Length 3.
                        // So body_bytes take the place of body_text, and the zero byte is sent
                        // along.
                        a.body_bytes = Bytes("a\0b", 3);
                    },
                    "PUT /put HTTP/1.1\r\nHost: {host}\r\nContent-Length: 3\r\n\r\na" + std::string(1, '\0') + "b"},
        RequestCase{"get_with_a_body", "/",
                    [](ApiHttpArguments &a) {
                        a.complete_headers = false;
                        // A GET still carries a given body with its Content-Length; no
                        // Content-Type line is expected here.
                        a.body_text = "x=1";
                    },
                    "GET / HTTP/1.1\r\nHost: {host}\r\nContent-Length: 3\r\n\r\nx=1"},
        RequestCase{"server_basic_credentials", "/",
                    [](ApiHttpArguments &a) {
                        a.complete_headers = false;
                        a.server_user = "u";
                        // With both user and password set, an Authorization Basic line is expected
                        // directly after Host.
                        a.server_password = "p";
                    },
                    "GET / HTTP/1.1\r\nHost: {host}\r\nAuthorization: Basic dTpw\r\n\r\n"},
        RequestCase{"credentials_need_both_parts", "/",
                    [](ApiHttpArguments &a) {
                        a.complete_headers = false;
                        // A user without a password: no Authorization line is expected at all.
                        a.server_user = "u";
                    },
                    "GET / HTTP/1.1\r\nHost: {host}\r\n\r\n"}),
    [](const testing::TestParamInfo<RequestCase> &c) { return std::string(c.param.name); });

TEST(ApiHttpRequestRaw, HeadRequestReadsNoBody)
{
    // The reply promises 20 body bytes and sends none. A HEAD exchange must not wait for them, so
    // the call returns empty text with a normal status rather than a failure text.
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n"));
    ApiHttpArguments a;
    // 2 is HEAD.
    a.method = 2;
    a.complete_headers = false;
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "");
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_EQ(listener.requests().at(0), replace_host("HEAD / HTTP/1.1\r\nHost: {host}\r\n\r\n", listener));
}

TEST(ApiHttpRequestRaw, GoesThroughTheProxyWithItsCredentials)
{
    RawListener proxy(RawListener::reply(kOk));
    ApiHttpArguments a;
    // The listener acts as the proxy, so the target host is never looked up by the client.
    a.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    a.proxy_user = "u";
    a.proxy_password = "p";
    // catalogue.example is a reserved example name; only the proxy ever sees it.
    EXPECT_EQ(ApiHttpRequest("http://catalogue.example/marc_t.asp?id=1", a), "ok");
    const std::string request = proxy.requests().at(0);
    // Through a plain HTTP proxy, the request line names the whole URL instead of just the path.
    EXPECT_TRUE(request.starts_with("GET http://catalogue.example/marc_t.asp?id=1 HTTP/1.1\r\n")) << request;
    // The proxy credentials travel as a Proxy-Authorization line.
    EXPECT_NE(request.find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos) << request;
}

// Of its three cookie lines, a and b are collected. Each is cut at its first ';', so path=/ is
// dropped and the collected text reads "a=1; b=2".
const std::string kCookieReply = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
                                 "set-cookie: c=3\r\nContent-Length: 2\r\n\r\nok";

struct CookieCase {
    const char *name;
    std::string send_cookies;
    // received_cookies before the call. The call appends to this value rather than replacing it,
    // as "z=0; " becoming "z=0; a=1; b=2" shows.
    std::string received_before;
    // When true and send_cookies is not empty, the received cookies are merged by name into the
    // sent ones. The result goes into both send_cookies and received_cookies. When false,
    // send_cookies stays as given.
    bool merge;
    std::string expected_received;
    std::string expected_sent;
};

class ApiCookies : public testing::TestWithParam<CookieCase> {};

TEST_P(ApiCookies, CollectsSetCookieLinesAndMerges)
{
    const CookieCase &c = GetParam();
    RawListener listener(RawListener::reply(kCookieReply));
    ApiHttpArguments a;
    a.send_cookies = c.send_cookies;
    a.received_cookies = c.received_before;
    a.merge_cookies = c.merge;
    // The return value is not checked; only the two cookie outputs are.
    ApiHttpRequest(listener.url("/"), a);
    EXPECT_EQ(a.received_cookies, c.expected_received);
    EXPECT_EQ(a.send_cookies, c.expected_sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApiCookies,
                         testing::Values(
                             // The lower-case 'set-cookie' line is not collected.
                             CookieCase{"nothing_sent", "", "", true, "a=1; b=2", ""},
                             CookieCase{"appended_to_what_was_there", "", "z=0; ", true, "z=0; a=1; b=2", ""},
                             CookieCase{"merged_into_the_sent_cookies", "a=0; z=9", "", true, "a=1; b=2; z=9",
                                        "a=1; b=2; z=9"},
                             CookieCase{"not_merged", "a=0; z=9", "", false, "a=1; b=2", "a=0; z=9"}),
                         [](const testing::TestParamInfo<CookieCase> &c) { return std::string(c.param.name); });

// Answers /start with a redirect that sets a cookie, everything else with a page.
RawListener::Answer redirecting(std::string location)
{
    // The Location value is moved into the lambda, so each listener holds its own copy.
    return [location = std::move(location)](RawListener &, RawListener::Socket socket, const std::string &request) {
        // The space after "/start" keeps longer paths, such as "/startx", from matching. Only the
        // first hop is redirected.
        if (request.starts_with("GET /start "))
            RawListener::send_all(socket, "HTTP/1.1 302 Found\r\nLocation: " + location +
                                              "\r\nSet-Cookie: hop=1; path=/\r\nContent-Length: 5\r\n\r\nmoved");
        else
            RawListener::send_all(socket, "HTTP/1.1 200 OK\r\nSet-Cookie: end=2\r\nContent-Length: 5\r\n\r\nfinal");
    };
}

TEST(ApiHttpRequestRaw, FollowsRedirectsAndReportsTheFinalResponseOnly)
{
    RawListener listener(redirecting("/final"));
    ApiHttpArguments a;
    // Preset so the test can see that a followed redirect leaves redirect_location untouched.
    a.redirect_location = "untouched";
    EXPECT_EQ(ApiHttpRequest(listener.url("/start"), a), "final");
    EXPECT_EQ(a.status_text, "200 OK");
    // Only the final response's headers are reported: status line included, closing blank line
    // included, and none of the 302's lines.
    EXPECT_EQ(a.response_headers, "HTTP/1.1 200 OK\r\nSet-Cookie: end=2\r\nContent-Length: 5\r\n\r\n");
    // Likewise, only the final response's cookie is collected; hop=1 from the redirect is not.
    EXPECT_EQ(a.received_cookies, "end=2");
    EXPECT_EQ(a.redirect_location, "untouched");
    // Two requests reached the listener: the one to /start and the followed one to /final.
    ASSERT_EQ(listener.requests().size(), 2u);
    EXPECT_TRUE(listener.requests()[1].starts_with("GET /final HTTP/1.1\r\n"));
    // No cookies were sent, so libcurl kept none: the hop's cookie does not travel on.
    EXPECT_EQ(listener.requests()[1].find("Cookie"), std::string::npos);
}

TEST(ApiHttpRequestRaw, WithCookiesSentTheRedirectsCookiesTravelOn)
{
    RawListener listener(redirecting("/final"));
    ApiHttpArguments a;
    // Sending any cookie is what lets hop=1 from the 302 travel on to the next request.
    a.send_cookies = "sid=7";
    ApiHttpRequest(listener.url("/start"), a);
    ASSERT_EQ(listener.requests().size(), 2u);
    // hop=1 and sid=7 arrive as two separate Cookie lines, each ending in CRLF, not joined into
    // one.
    EXPECT_NE(listener.requests()[1].find("Cookie: hop=1\r\n"), std::string::npos) << listener.requests()[1];
    EXPECT_NE(listener.requests()[1].find("Cookie: sid=7\r\n"), std::string::npos) << listener.requests()[1];
    // Merging is on by default: the final reply's end=2 joins sid=7, while hop=1 from the redirect
    // is not in the result.
    EXPECT_EQ(a.send_cookies, "end=2; sid=7");
}

TEST(ApiHttpRequestRaw, WithRedirectsOffReportsTheRedirect)
{
    // An absolute Location on another host. With redirects off it is only reported, never
    // requested, so that host need not exist.
    RawListener listener(redirecting("http://elsewhere.example/next"));
    ApiHttpArguments a;
    a.disable_redirects = true;
    // The 302's own five-byte body is returned.
    EXPECT_EQ(ApiHttpRequest(listener.url("/start"), a), "moved");
    EXPECT_EQ(a.status_text, "302 Found");
    EXPECT_EQ(a.redirect_location, "http://elsewhere.example/next");
    // The redirect's cookie is collected here because the redirect is now the final response.
    EXPECT_EQ(a.received_cookies, "hop=1");
    EXPECT_EQ(listener.requests().size(), 1u);
}

TEST(ApiHttpRequestRaw, LocationIsReadWhateverItsCase)
{
    // Neither spelling is "Location" as usually written, and the status is 201. So the value is
    // read for any status and in any letter case.
    RawListener listener(RawListener::reply("HTTP/1.1 201 Created\r\nLOCATION: /a\r\nlocation: /b\r\n"
                                            "Content-Length: 0\r\n\r\n"));
    ApiHttpArguments a;
    ApiHttpRequest(listener.url("/"), a);
    EXPECT_EQ(a.status_text, "201 Created");
    EXPECT_EQ(a.redirect_location, "/b") << "a later Location line wins";
}

TEST(ApiHttpRequestRaw, TextEndsBeforeAZeroByteWhileTheBodyKeepsEveryByte)
{
    // The explicit length keeps everything after the embedded zero byte; the Content-Length of 27
    // equals this string's size.
    const std::string body("<a>\xC3\xFC\xD6\xD0</a>\0<marc>x</marc>", 27);
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nContent-Length: 27\r\n\r\n" + body));
    ApiHttpArguments a;
    // The returned text stops at the first zero byte, while response_body on the next line holds
    // every byte.
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "<a>\xC3\xFC\xD6\xD0</a>");
    EXPECT_EQ(a.response_body, body);
}

struct CharsetCase {
    const char *name;
    std::string body;
    std::string expected;
};

class ApiCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(ApiCharset, ConvertsDeclaredPagesToGbk)
{
    const CharsetCase &c = GetParam();
    // Content-Length is derived from the body, so each case's body arrives whole.
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.body.size()) +
                                            "\r\n\r\n" + c.body));
    ApiHttpArguments a;
    // The returned text is the converted one, while response_body keeps the raw bytes as sent.
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), c.expected);
    EXPECT_EQ(a.response_body, c.body);
}

const std::string kUtf8Meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
const std::string kZhongUtf8 = "\xE4\xB8\xAD"; // 中 in UTF-8
const std::string kZhongGbk = "\xD6\xD0";      // 中 in GBK

// From these cases: the charset is found both in an http-equiv content attribute and in a short
// charset attribute, in any letter case. A leading UTF-8 byte order mark is dropped when
// converting. GB2312, GBK, unknown names and a declaration starting at byte 1030 all leave the
// text as it came.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiCharset,
    testing::Values(
        CharsetCase{"utf8_converted", kUtf8Meta + kZhongUtf8, kUtf8Meta + kZhongGbk},
        CharsetCase{"upper_case_meta_and_name", "<META CHARSET=UTF-8>" + kZhongUtf8,
                    "<META CHARSET=UTF-8>" + kZhongGbk},
        CharsetCase{"utf8_byte_order_mark_dropped", "\xEF\xBB\xBF" + kUtf8Meta + kZhongUtf8, kUtf8Meta + kZhongGbk},
        CharsetCase{"gb2312_unconverted", "<meta charset=\"gb2312\">" + kZhongGbk,
                    "<meta charset=\"gb2312\">" + kZhongGbk},
        CharsetCase{"gbk_upper_case_converted_unchanged", "<meta charset=\"GBK\">" + kZhongGbk,
                    "<meta charset=\"GBK\">" + kZhongGbk},
        CharsetCase{"no_meta_unconverted", kZhongUtf8, kZhongUtf8},
        CharsetCase{"meta_beyond_1024_bytes_ignored", std::string(1030, ' ') + "<meta charset=utf-8>" + kZhongUtf8,
                    std::string(1030, ' ') + "<meta charset=utf-8>" + kZhongUtf8},
        CharsetCase{"unknown_charset_unconverted", "<meta charset=x-nothing>" + kZhongUtf8,
                    "<meta charset=x-nothing>" + kZhongUtf8}),
    [](const testing::TestParamInfo<CharsetCase> &c) { return std::string(c.param.name); });

// Closes the connection with a reset instead of an orderly end.
void reset_connection(RawListener &, RawListener::Socket socket, const std::string &)
{
    // Nothing is sent before the reset, so the client loses the connection before any status line
    // arrives.
    RawListener::reset_on_close(socket);
}

struct FailureCase {
    const char *name;
    // What the listener does with each request it reads.
    RawListener::Answer answer;
    // Only the hanging case sets a limit, 1, far below the hang it meets; the other cases end by
    // themselves.
    int timeout_seconds;
    // Points at the http_failure text the call is expected to write into status_text.
    std::string_view expected_status;
};

class ApiFailure : public testing::TestWithParam<FailureCase> {};

// A failure before a usable status line writes an http_failure text, returns empty text and sets
// body_complete to false. It leaves every other output as the caller set it, cookies included.
TEST_P(ApiFailure, WritesTheNumberedTextAndKeepsTheOutputs)
{
    const FailureCase &c = GetParam();
    RawListener listener(c.answer);
    ApiHttpArguments a;
    a.timeout_seconds = c.timeout_seconds;
    // Each output is preset to a marker so the test can tell it was neither cleared nor
    // overwritten.
    a.send_cookies = "s=1";
    a.received_cookies = "kept";
    a.response_headers = "kept";
    a.redirect_location = "kept";
    a.response_body = "kept";
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "");
    EXPECT_EQ(a.status_text, c.expected_status);
    EXPECT_FALSE(a.body_complete);
    EXPECT_EQ(a.send_cookies, "s=1");
    EXPECT_EQ(a.received_cookies, "kept");
    EXPECT_EQ(a.response_headers, "kept");
    EXPECT_EQ(a.redirect_location, "kept");
    EXPECT_EQ(a.response_body, "kept");
}

// All of these, including a redirect whose next hop is refused, end in kNoResponse. Compare the
// refused first connection below, which gives kSend.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiFailure,
    testing::Values(
        FailureCase{"no_answer_in_time",
                    [](RawListener &listener, RawListener::Socket, const std::string &) { listener.hang(10000); }, 1,
                    http_failure::kNoResponse},
        FailureCase{"closed_without_answer", RawListener::close_at_once(), 0, http_failure::kNoResponse},
        FailureCase{"reset_without_answer", reset_connection, 0, http_failure::kNoResponse},
        FailureCase{"garbage_instead_of_a_status_line", RawListener::reply("hello there\r\n\r\n"), 0,
                    http_failure::kNoResponse},
        FailureCase{"headers_cut_off", RawListener::reply("HTTP/1.1 200 OK\r\nContent-Le"), 0,
                    http_failure::kNoResponse},
        FailureCase{"redirect_to_a_refused_port",
                    RawListener::reply("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" +
                                       std::to_string(RawListener::closed_port()) + "/\r\nContent-Length: 0\r\n\r\n"),
                    0, http_failure::kNoResponse}),
    [](const testing::TestParamInfo<FailureCase> &c) { return std::string(c.param.name); });

TEST(ApiHttpRequestRaw, RefusedConnectionFailsWhereTheRequestIsSent)
{
    ApiHttpArguments a;
    a.received_cookies = "kept";
    // closed_port() is expected to give a port nothing listens on, so the very first connection is
    // refused.
    EXPECT_EQ(ApiHttpRequest("http://127.0.0.1:" + std::to_string(RawListener::closed_port()) + "/", a), "");
    EXPECT_EQ(a.status_text, http_failure::kSend);
    // Even a failure before sending leaves received_cookies as the caller set it.
    EXPECT_EQ(a.received_cookies, "kept");
}

TEST(ApiHttpRequestRaw, UnresolvableHostFailsWhereTheRequestIsSent)
{
    ApiHttpArguments a;
    a.timeout_seconds = 5;
    // .invalid is a reserved top-level name that never resolves, so this fails at name lookup and
    // reports kSend like a refused connection.
    EXPECT_EQ(ApiHttpRequest("http://no-such-host.invalid/", a), "");
    EXPECT_EQ(a.status_text, http_failure::kSend);
}

struct BadUrlCase {
    const char *name;
    std::string url;
};

class ApiBadUrl : public testing::TestWithParam<BadUrlCase> {};

// No listener is involved: each of these URLs is rejected with kBadUrl and empty text.
TEST_P(ApiBadUrl, FailsWithTheUrlText)
{
    ApiHttpArguments a;
    EXPECT_EQ(ApiHttpRequest(GetParam().url, a), "");
    EXPECT_EQ(a.status_text, http_failure::kBadUrl);
}

// Refused here: no scheme, ftp, file, an empty host, an unescaped space and the empty string. An
// https URL is not refused as a bad URL, as the certificate tests show.
INSTANTIATE_TEST_SUITE_P(Cases, ApiBadUrl,
                         testing::Values(BadUrlCase{"no_scheme", "127.0.0.1/marc_t.asp"},
                                         BadUrlCase{"other_scheme", "ftp://127.0.0.1/"},
                                         BadUrlCase{"local_file", "file:///etc/passwd"},
                                         BadUrlCase{"no_host", "http://"},
                                         BadUrlCase{"space_inside", "http://127.0.0.1/a b"}, BadUrlCase{"empty", ""}),
                         [](const testing::TestParamInfo<BadUrlCase> &c) { return std::string(c.param.name); });

TEST(ApiHttpRequestRaw, HeaderLineThatIsNoHeaderFailsBeforeSending)
{
    RawListener listener(RawListener::reply(kOk));
    ApiHttpArguments a;
    a.normalize_names = false;
    // A line with no colon, sent with name normalisation turned off, must fail with kHeaders.
    a.extra_headers = "not a header";
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "");
    EXPECT_EQ(a.status_text, http_failure::kHeaders);
    // The listener read nothing, so the header check ran before anything was sent.
    EXPECT_TRUE(listener.requests().empty());
}

struct BrokenBodyCase {
    const char *name;
    RawListener::Answer answer;
};

class ApiBrokenBody : public testing::TestWithParam<BrokenBodyCase> {};

// A failure after the headers is not final: the status line replaces the read-failure text and
// the part of the body that came is kept.
TEST_P(ApiBrokenBody, KeepsThePartialBodyAndTheStatus)
{
    RawListener listener(GetParam().answer);
    ApiHttpArguments a;
    // A limit of 1 ends the stalled case quickly; the closed case ends when the connection closes.
    a.timeout_seconds = 1;
    // Unlike a failure before the headers, the partial body is returned rather than empty text.
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "<a>partial");
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_FALSE(a.body_complete); // the only sign that the body broke off
    EXPECT_EQ(a.response_body, "<a>partial");
    // Cookies from the headers that did arrive are still collected.
    EXPECT_EQ(a.received_cookies, "s=1");
}

// Promises 100 body bytes but carries only the 10 of "<a>partial".
const std::string kPartial = "HTTP/1.1 200 OK\r\nSet-Cookie: s=1\r\nContent-Length: 100\r\n\r\n<a>partial";

INSTANTIATE_TEST_SUITE_P(Cases, ApiBrokenBody,
                         testing::Values(BrokenBodyCase{"connection_closed", RawListener::reply(kPartial)},
                                         BrokenBodyCase{"body_stalls",
                                                        [](RawListener &listener, RawListener::Socket socket,
                                                           const std::string &) {
                                                            // Sends headers and part of the body, then holds the
                                                            // connection open, so only the client's time limit
                                                            // ends the exchange.
                                                            RawListener::send_all(socket, kPartial);
                                                            listener.hang(10000);
                                                        }}),
                         [](const testing::TestParamInfo<BrokenBodyCase> &c) { return std::string(c.param.name); });

TEST(ApiHttpRequestRaw, WholeAnswerIsReportedComplete)
{
    RawListener listener(RawListener::reply(kOk));
    ApiHttpArguments a;
    // Preset to false so the test shows the call sets it to true, rather than leaving it as it
    // was.
    a.body_complete = false;
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "ok");
    EXPECT_TRUE(a.body_complete);
}

// A caller that gives up (a program closing) abandons an exchange whose answer is still on its
// way; the answer would otherwise arrive whole.
TEST(ApiHttpRequestRaw, CancelAbandonsTheExchangeBeforeTheLateAnswer)
{
    RawListener listener([](RawListener &l, RawListener::Socket socket, const std::string &) {
        l.hang(8000);
        RawListener::send_all(socket, kOk);
    });
    // The call reads this flag through a pointer, so it must live until the call returns. The
    // thread sets it about 100 ms in, long before the listener answers.
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    ApiHttpArguments a;
    // The call is given the caller's flag and ends the exchange once it reads true.
    a.cancel = &cancel;
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), "");
    // Joined only after the call returns, so the flag and the thread outlive every use of them.
    canceller.join();
    // A cancelled exchange reports the same kNoResponse as one that got no answer.
    EXPECT_EQ(a.status_text, http_failure::kNoResponse);
    EXPECT_FALSE(a.body_complete);
}

// A server that streams without end (or far beyond what a call takes) is cut at the call's
// cap: the exchange fails as a broken body does, keeping exactly the bytes up to the cap.
struct EndlessCase {
    const char *name;
    // Status line and headers sent before the endless body; they decide how that body is framed.
    std::string head;
    // When true, each block is wrapped as an HTTP chunk.
    bool chunked;
};

class ReplyCap : public testing::TestWithParam<EndlessCase> {};

// 64 KiB, that is four of the 16 KiB blocks the endless answer sends.
constexpr std::size_t kCap = 64 * 1024;

RawListener::Answer endless(const EndlessCase &c)
{
    // The case is copied into the lambda, so the answer does not depend on GetParam's reference
    // after the test.
    return [c](RawListener &, RawListener::Socket socket, const std::string &) {
        RawListener::send_all(socket, c.head);
        const std::string block(16 * 1024, 'x');
        // 4000 is the hex size of one block (16384 bytes), as chunked framing requires; no final
        // zero-size chunk is ever sent.
        std::string chunk = c.chunked ? "4000\r\n" + block + "\r\n" : block;
        // 64 MiB unless the client hangs up first, a thousand times what the client may take.
        for (int i = 0; i < 1 << 12; ++i) {
            // A failed send means the client has closed, which ends the stream early.
            if (!RawListener::send_all(socket, chunk))
                return;
        }
    };
}

TEST_P(ReplyCap, ApiRequestStopsAtTheCap)
{
    RawListener listener(endless(GetParam()));
    ApiHttpArguments a;
    a.timeout_seconds = 5;
    a.max_body_bytes = kCap;
    // The returned text is exactly the first kCap bytes, all 'x'; chunk size lines are not part of
    // it.
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a), std::string(kCap, 'x'));
    // Reaching the cap is reported like a broken body: the status stays 200 OK and body_complete
    // is false.
    EXPECT_FALSE(a.body_complete);
    EXPECT_EQ(a.status_text, "200 OK");
    EXPECT_EQ(a.response_body.size(), kCap);
}

TEST_P(ReplyCap, ComRequestFailsAtTheCap)
{
    RawListener listener(endless(GetParam()));
    ComHttpArguments a;
    a.timeout_seconds = 5;
    a.max_body_bytes = kCap;
    // ComHttpRequest instead treats the cap as a failed exchange: empty text and status_code 0.
    EXPECT_EQ(ComHttpRequest(listener.url("/"), a), "");
    EXPECT_EQ(a.status_code, 0);
}

// The cap is checked under each framing: a body read until the connection closes, chunks without a
// final one, and a Content-Length far beyond the cap.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyCap,
    testing::Values(EndlessCase{"no_length_until_close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", false},
                    EndlessCase{"chunked_without_end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
                    EndlessCase{"length_beyond_the_cap", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n",
                                false}),
    [](const testing::TestParamInfo<EndlessCase> &c) { return std::string(c.param.name); });

TEST(ApiHttpRequestRaw, ABodyOfExactlyTheCapIsWhole)
{
    // Exactly kCap bytes with a matching Content-Length: reaching the cap without passing it is
    // not a cut.
    RawListener listener(RawListener::reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kCap) + "\r\n\r\n" +
                                            std::string(kCap, 'y')));
    ApiHttpArguments a;
    a.max_body_bytes = kCap;
    EXPECT_EQ(ApiHttpRequest(listener.url("/"), a).size(), kCap);
    EXPECT_TRUE(a.body_complete);
}

} // namespace
} // namespace lorvane
