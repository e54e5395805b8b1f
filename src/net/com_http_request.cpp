#include "net/com_http_request.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "net/cookie_text.h"
#include "net/header_text.h"
#include "net/http_method.h"
#include "net/http_request_object.h"
#include "net/request_headers.h"
#include "net/request_object_state.h"

namespace lorvane {
namespace {

using HeaderField = std::pair<Text, Text>;

struct DefaultText {
    std::string_view key;
    std::string_view text; // appended; the Referer one is followed by the URL
    bool post_only;
};

// Each text begins with CR LF, so an empty header text gets an empty first line (which
// normalisation drops).
constexpr DefaultText kDefaultTexts[] = {
    {"Accept:", "\r\nAccept: */*", false},
    {"Referer:", "\r\nReferer: ", false},
    {"Accept-Language:", "\r\nAccept-Language: zh-cn", false},
    {"User-Agent:", "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", false},
    {"Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded", true},
};

constexpr long kDefaultTimeoutMs = 15000;

bool is_token(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F && c != ':';
    });
}

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && find_text(a, b, 0, true) == 0;
}

// Adds a request header, or replaces the value of one of the same name where it stands. A name
// or value that cannot be sent is refused, and the header is left out.
void set_request_header(std::vector<HeaderField> &fields, std::string_view name, std::string_view value)
{
    if (!is_token(name) || value.find_first_of("\r\n") != std::string_view::npos)
        return;
    const auto same = std::find_if(fields.begin(), fields.end(),
                                   [name](const HeaderField &field) { return same_name(field.first, name); });
    if (same != fields.end())
        same->second = Text(value);
    else
        fields.emplace_back(Text(name), Text(value));
}

void complete_header_text(Text &headers, std::string_view url, int method)
{
    for (const DefaultText &entry : kDefaultTexts) {
        if (entry.post_only && method != kMethodPost)
            continue;
        if (find_text(headers, entry.key, 0, true) != std::string_view::npos)
            continue;
        headers += entry.text;
        if (entry.key == "Referer:")
            headers += url;
    }
}

void add_caller_lines(std::vector<HeaderField> &fields, const Text &headers)
{
    if (find_text(headers, "\r\n") == std::string_view::npos) {
        set_request_header(fields, header_name(headers), header_line_value(headers));
        return;
    }
    for (const Text &line : split_text(headers, "\r\n")) {
        if (line.empty())
            continue;
        const Text name = header_name(line);
        const Text value = header_line_value(line);
        // The connection is libcurl's to keep alive.
        if (name == "Connection" && value == "keep-alive")
            continue;
        set_request_header(fields, name, value);
    }
}

// The server's or the proxy's credentials. Proxy credentials go to the proxy as a Basic
// 'Proxy-Authorization' from the first request on; libcurl sends them to the proxy only, also
// when a tunnel is opened for https, so they never reach the server.
bool apply_credentials(CURL *handle, const ComHttpArguments &a)
{
    if (a.proxy.empty() || a.proxy_user.empty())
        return true;
    if (a.credential_target == 1)
        return net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYAUTH,
                                                         static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK &&
               net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, a.proxy_user.c_str()) ==
                   CURLE_OK &&
               net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, a.proxy_password.c_str()) ==
                   CURLE_OK;
    if (a.credential_target == 0)
        return net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY)) ==
                   CURLE_OK &&
               net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_USERNAME, a.proxy_user.c_str()) == CURLE_OK &&
               net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_PASSWORD, a.proxy_password.c_str()) ==
                   CURLE_OK;
    return true;
}

// The final response's header lines without the status line, as the automation object gives
// them: each line ending in CR LF, then an empty line.
Text header_lines_of(const Text &block)
{
    const std::size_t first = block.find("\r\n");
    return first == Text::npos ? Text() : block.substr(first + 2);
}

// The part of the exchange that talks to libcurl; false when a step failed (the exchange is
// then treated as failed, as a failing automation call would leave it).
bool exchange(std::string_view url, ComHttpArguments &a, net_internal::RequestObjectState &object,
              const std::vector<HeaderField> &fields, net_internal::TransferOutcome &outcome)
{
    CURL *handle = object.handle.get();
    const int method = a.method < 0 || a.method > 7 ? kMethodGet : a.method;
    const std::string_view verb = http_method_verb(method);
    const Bytes &body = a.body_bytes.empty() ? a.body_text : a.body_bytes;
    if (!net_internal::is_http_url(url) || !net_internal::apply_common(handle, url) ||
        !net_internal::apply_proxy(handle, object.proxy) ||
        !net_internal::apply_connect_timeout(handle, object.connect_timeout_ms) ||
        !net_internal::apply_method(handle, verb, body) ||
        !net_internal::apply_redirects(handle, object.follow_redirects) ||
        !net_internal::apply_certificate_checks(handle) || !apply_credentials(handle, a))
        return false;
    // The object's cookie store is used when cookies are sent through it; the cookies it holds
    // stay with the handle across calls. An empty cookie line switches the store on without a
    // list of cookie files, which libcurl 7.88 would lose (unfreed) when the handle is reset.
    if (a.send_cookies && net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_COOKIELIST, "") != CURLE_OK)
        return false;

    std::vector<Text> lines;
    net_internal::HeaderList list;
    for (const HeaderField &field : fields) {
        lines.push_back(field.first + ": " + field.second);
        if (!net_internal::append_header(list, net_internal::curl_header_line(lines.back())))
            return false;
    }
    if (!net_internal::suppress_implicit_headers(list, lines) ||
        net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list.get()) != CURLE_OK)
        return false;

    net_internal::TransferOptions options;
    options.connect_timeout_ms = object.connect_timeout_ms;
    options.stall_timeout_ms = object.stall_timeout_ms;
    options.follow_redirects = object.follow_redirects;
    options.request_body_size = static_cast<long long>(verb == "HEAD" ? 0 : body.size());
    options.cancel = a.cancel;
    options.max_body_bytes = a.max_body_bytes;
    outcome = net_internal::perform_transfer(handle, options);
    // The header list dies with this call.
    net_internal::curl_api().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    return outcome.ok();
}

} // namespace

Bytes ComHttpRequest(std::string_view url, ComHttpArguments &a)
{
    std::unique_ptr<HttpRequestObject> own_object;
    HttpRequestObject *object = a.request_object;
    if (!object) {
        own_object = std::make_unique<HttpRequestObject>();
        object = own_object.get();
    }
    if (!object->valid())
        return {};
    net_internal::RequestObjectState &state = object->state();
    // Options of an earlier call on a kept object do not carry over; connections and cookies do.
    net_internal::curl_api().curl_easy_reset(state.handle.get());

    if (a.timeout_seconds != -1) {
        const long t = a.timeout_seconds < 1 ? kDefaultTimeoutMs : static_cast<long>(a.timeout_seconds) * 1000;
        state.connect_timeout_ms = t;
        state.stall_timeout_ms = t;
    }
    if (!a.proxy.empty())
        state.proxy = a.proxy;
    if (a.disable_redirects)
        state.follow_redirects = false;

    const int method = a.method < 0 || a.method > 7 ? kMethodGet : a.method;
    if (a.complete_headers)
        complete_header_text(a.extra_headers, url, method);
    if (a.normalize_names)
        a.extra_headers = normalize_header_names(a.extra_headers);

    std::vector<HeaderField> fields;
    if (a.send_cookies) {
        Text &cookies = *a.send_cookies;
        if (!cookies.empty() && find_text(cookies, "Cookie:", 0, true) != std::string_view::npos)
            cookies = remove_all_ignoring_case(cookies, "Cookie:");
        set_request_header(fields, "Cookie", cookies);
    }
    add_caller_lines(fields, a.extra_headers);

    net_internal::TransferOutcome outcome;
    Bytes result;
    a.response_headers.clear();
    a.status_code = 0;
    if (exchange(url, a, state, fields, outcome)) {
        result = std::move(outcome.body);
        a.response_headers = header_lines_of(outcome.header_block);
        a.status_code = net_internal::status_code_of(outcome.header_block);
    }

    a.received_cookies.clear();
    for (const Text &line : split_text(a.response_headers, "\r\n")) {
        if (text_before(line, ": ") == "Set-Cookie") {
            a.received_cookies += set_cookie_value(line);
            a.received_cookies += "; ";
        }
    }
    if (a.received_cookies.ends_with("; "))
        a.received_cookies.resize(a.received_cookies.size() - 2);
    if (a.merge_cookies && a.send_cookies)
        a.received_cookies = merge_cookie_texts(*a.send_cookies, a.received_cookies);
    return result;
}

Bytes ComHttpRequest(std::string_view url)
{
    ComHttpArguments arguments;
    return ComHttpRequest(url, arguments);
}

} // namespace lorvane
