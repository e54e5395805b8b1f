#include "net/api_http_request.h"

#include "net/cookie_text.h"
#include "net/curl_transfer.h"
#include "net/header_text.h"
#include "net/http_failure.h"
#include "net/http_method.h"
#include "net/request_headers.h"
#include "text/encoding.h"
#include "text/regex_object.h"

// The exchange follows the steps of the Windows HTTP function interface it replaces; each step
// that could fail there fails here where libcurl does the same work, with the same text:
//
//   text  step there                     here
//   700   platform check                 curl_global_init
//   701   URL split                      URL not http(s), unparsable, or without a host
//   702   session (with proxy)           curl_easy_init, proxy options
//   705   time-outs                      connect time-out option (the no-progress watchdog
//                                        is installed with the transfer)
//   703   connection object              URL and protocol options
//   704   request object                 method and body options
//   707   Basic credentials              user name / password options (server, proxy)
//   (—)   certificate flags              certificate verification options
//   708   cookie switch                  cookie engine option
//   709   redirect switch                redirect options
//   710   adding the header block        a line that is no header, or the header list
//   711   sending the request            resolve, connect, TLS (certificate refused), proxy,
//                                        send errors, and a time-out before the request is out
//   712   waiting for the response       no answer in time, connection closed or reset, or a
//                                        malformed answer before the final headers; a failure
//                                        while following a redirect
//   713   reading the body               the connection broke or stalled after the final
//                                        headers: the partial body is kept and the status line
//                                        then replaces this text

namespace lorvane {
namespace {

using net_internal::TransferStage;

constexpr std::string_view kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr std::size_t kCharsetWindow = 1024;
constexpr long kDefaultTimeoutMs = 30000;

struct DefaultLine {
    std::string_view key;
    std::string_view line;
    bool post_only;
};

// In the order they are added. The keys end in a space except the Content-Type one.
constexpr DefaultLine kDefaultLines[] = {
    {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n", false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n", false},
    {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312\r\n", false},
    {"Accept-Language: ", "Accept-Language: zh-cn\r\n", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n", true},
    {"Cache-Control: ", "Cache-Control: no-cache\r\n", false},
};

long timeout_ms(int seconds)
{
    return seconds > 0 ? static_cast<long>(seconds) * 1000 : kDefaultTimeoutMs;
}

bool apply_credentials(CURL *handle, const ApiHttpArguments &a)
{
    if (!a.server_user.empty() && !a.server_password.empty()) {
        if (net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) !=
                CURLE_OK ||
            net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_USERNAME, a.server_user.c_str()) != CURLE_OK ||
            net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PASSWORD, a.server_password.c_str()) != CURLE_OK)
            return false;
    }
    if (!a.proxy_user.empty() && !a.proxy_password.empty()) {
        if (net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)) !=
                CURLE_OK ||
            net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, a.proxy_user.c_str()) !=
                CURLE_OK ||
            net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, a.proxy_password.c_str()) !=
                CURLE_OK)
            return false;
    }
    return true;
}

// libcurl keeps cookies of its own only when the caller sends some: then cookies set by a
// redirect reach the next hop, as the Windows engine did.
bool apply_cookie_engine(CURL *handle, const Text &send_cookies)
{
    if (send_cookies.empty())
        return true;
    return net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "") == CURLE_OK;
}

bool build_header_list(const Text &block, net_internal::HeaderList &list)
{
    std::vector<Text> lines;
    for (Text &line : split_text(block, "\r\n")) {
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    for (const Text &line : lines) {
        const Text curl_line = net_internal::curl_header_line(line);
        if (curl_line.empty() || !net_internal::append_header(list, curl_line))
            return false;
    }
    return net_internal::suppress_implicit_headers(list, lines);
}

// Status, cookies and Location from the final header block.
void read_response_headers(const Text &block, ApiHttpArguments &a)
{
    a.response_headers = block;
    const std::size_t end = block.size() > 9 ? block.find("\r\n", 9) : std::string::npos;
    a.status_text = block.size() > 9 ? block.substr(9, end == std::string::npos ? Text::npos : end - 9) : Text();
    for (const Text &line : split_text(block, "\r\n")) {
        if (text_before(line, ": ") == "Set-Cookie") {
            a.received_cookies += set_cookie_value(line);
            a.received_cookies += "; ";
        }
        if (line.size() >= 10 && find_text(std::string_view(line).substr(0, 10), "Location: ", 0, true) == 0)
            a.redirect_location = line.substr(10);
    }
    if (a.received_cookies.ends_with("; "))
        a.received_cookies.resize(a.received_cookies.size() - 2);
    if (a.merge_cookies && !a.send_cookies.empty())
        a.received_cookies = merge_cookie_texts(a.send_cookies, a.received_cookies);
}

// At most `limit` bytes of `text`, never ending inside a double-byte character.
std::string_view leading_characters(std::string_view text, std::size_t limit)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + gbk_char_length(text, end);
        if (next > limit)
            break;
        end = next;
    }
    return text.substr(0, end);
}

// Whether "<meta" (any case) occurs in `text`. A '<' byte always begins a character (it is no
// second byte in GBK), so a byte search finds exactly what a character search would.
bool has_meta_tag(std::string_view text)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (find_text(text.substr(at + 1, 4), "meta", 0, true) == 0)
            return true;
    }
    return false;
}

// The body as text, converted when a meta tag declares a character set other than
// gbk or gb2312 (exact names; "GBK" is converted, which changes nothing).
Text body_text_of(const Bytes &body)
{
    Text text(up_to_first_zero(body));
    // The pattern begins with "<meta" (case ignored); a page without one needs no search.
    if (!has_meta_tag(std::string_view(text).substr(0, kCharsetWindow)))
        return text;
    const std::string_view window = leading_characters(text, kCharsetWindow);
    RegexObject regex;
    regex.search(kCharsetPattern, window);
    const Text charset = regex.submatch_text(1, 1);
    if (charset.empty() || charset == "gbk" || charset == "gb2312")
        return text;
    std::string_view bytes = body;
    // A UTF-8 byte-order mark is no character of the page.
    const bool utf8 = charset.size() == 5 && find_text(charset, "utf-8", 0, true) == 0;
    if (utf8 && bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    return Text(up_to_first_zero(charset_to_gbk(bytes, charset)));
}

Text fail(ApiHttpArguments &a, std::string_view text)
{
    a.status_text = text;
    return {};
}

} // namespace

Text api_request_header_block(const ApiHttpArguments &a)
{
    Text block = a.extra_headers.empty() ? Text() : a.extra_headers + "\r\n";
    if (a.complete_headers) {
        for (const DefaultLine &line : kDefaultLines) {
            if (line.post_only && a.method != kMethodPost)
                continue;
            if (find_text(block, line.key, 0, true) == std::string_view::npos)
                block += line.line;
        }
    }
    if (a.normalize_names)
        block = normalize_header_names(block);
    // libcurl decides about keeping the connection itself.
    if (find_text(block, "Connection") != std::string_view::npos && header_value(block, "Connection") == "keep-alive")
        block = replace_all(block, "Connection: keep-alive\r\n", "");
    if (find_text(block, "Cookie:", 0, true) == std::string_view::npos && !a.send_cookies.empty()) {
        if (find_text(a.send_cookies, "Cookie:", 0, true) != std::string_view::npos)
            block += "\r\n" + a.send_cookies + "\r\n";
        else
            block += "\r\nCookie: " + a.send_cookies + "\r\n";
    }
    return block;
}

Text ApiHttpRequest(std::string_view url, ApiHttpArguments &a)
{
    namespace failure = http_failure;
    a.body_complete = false;
    if (!net_internal::curl_ready())
        return fail(a, failure::kNoHttpService);
    if (!net_internal::is_http_url(url))
        return fail(a, failure::kBadUrl);
    const net_internal::EasyHandle easy(net_internal::curl_api().curl_easy_init());
    CURL *handle = easy.get();
    if (!handle || !net_internal::apply_proxy(handle, a.proxy))
        return fail(a, failure::kNoSession);
    const long timeout = timeout_ms(a.timeout_seconds);
    if (!net_internal::apply_connect_timeout(handle, timeout))
        return fail(a, failure::kTimeouts);
    if (!net_internal::apply_common(handle, url))
        return fail(a, failure::kNoConnection);
    const Bytes &body = a.body_bytes.empty() ? a.body_text : a.body_bytes;
    const std::string_view verb = http_method_verb(a.method);
    if (!net_internal::apply_method(handle, verb, body))
        return fail(a, failure::kNoRequest);
    if (!apply_credentials(handle, a))
        return fail(a, failure::kCredentials);
    if (!net_internal::apply_certificate_checks(handle))
        return fail(a, failure::kCertificates);
    if (!apply_cookie_engine(handle, a.send_cookies))
        return fail(a, failure::kCookieEngine);
    if (!net_internal::apply_redirects(handle, !a.disable_redirects))
        return fail(a, failure::kRedirects);

    net_internal::HeaderList headers;
    if (!build_header_list(api_request_header_block(a), headers) ||
        net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK)
        return fail(a, failure::kHeaders);

    net_internal::TransferOptions options;
    options.connect_timeout_ms = timeout;
    options.stall_timeout_ms = timeout;
    options.follow_redirects = !a.disable_redirects;
    options.request_body_size = static_cast<long long>(verb == "HEAD" ? 0 : body.size());
    options.cancel = a.cancel;
    options.max_body_bytes = a.max_body_bytes;
    net_internal::TransferOutcome outcome = net_internal::perform_transfer(handle, options);
    a.body_complete = outcome.ok() && !outcome.header_block.empty();
    if (!outcome.ok()) {
        if (outcome.stage == TransferStage::NotSent)
            return fail(a, failure::kSend);
        if (outcome.stage == TransferStage::AwaitingResponse)
            return fail(a, failure::kNoResponse);
        a.status_text = failure::kRead; // replaced by the status line below
    }
    if (outcome.header_block.empty())
        return {};
    read_response_headers(outcome.header_block, a);
    a.response_body = std::move(outcome.body);
    return body_text_of(a.response_body);
}

Text ApiHttpRequest(std::string_view url)
{
    ApiHttpArguments arguments;
    return ApiHttpRequest(url, arguments);
}

} // namespace lorvane
