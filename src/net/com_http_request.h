#pragma once
// ComHttpRequest: one synchronous HTTP or HTTPS exchange in the manner of an automation request
// object, returning the body as bytes. Failures are not reported: a failed exchange leaves an
// empty body and a status code of 0.
#include <atomic>
#include <cstddef>
#include <optional>

#include "net/reply_limits.h"
#include "text/text.h"

namespace lorvane {

class HttpRequestObject;

// The arguments of ComHttpRequest with their defaults. Fields marked in/out or out are written
// by the call (unless the request object cannot be had).
struct ComHttpArguments {
    int method = 0; // index of http_method_verb; out of range: GET
    Text body_text; // request body, sent when `body_bytes` is empty
    // in/out. Only when given (even empty) is a Cookie header sent and are the received cookies
    // merged into it; "Cookie:" inside it is removed first.
    std::optional<Text> send_cookies;
    Text received_cookies; // out: the cookies the response set, 'a=1; b=2'
    Text extra_headers;    // in/out: caller's lines; completed and normalised in place
    Text response_headers; // out: the final response's header lines, without the status line
    int status_code = 0;   // out: the final response's status; 0 when the exchange failed
    bool disable_redirects = false;
    Bytes body_bytes;        // request body as bytes; sent instead of `body_text` when given
    Text proxy;              // 'host:port'; empty: the object's proxy (none for a new object)
    int timeout_seconds = 0; // -1: leave the object's time-outs; below 1: 15 s; else seconds
    Text proxy_user;
    Text proxy_password;
    int credential_target = 1;                   // 0: the credentials are for the server, 1: for the proxy
    HttpRequestObject *request_object = nullptr; // an object kept across calls; none: a new one
    bool merge_cookies = true;
    bool complete_headers = true; // add Accept, Referer, Accept-Language, User-Agent (and
                                  // Content-Type for POST) unless given
    bool normalize_names = true;
    // Beyond the routine's own arguments, for a caller that must give up early (a window that
    // closes while its request runs): once another thread sets it, the exchange is abandoned
    // within about a second and fails like a time-out.
    const std::atomic<bool> *cancel = nullptr;
    // The most body bytes taken; a longer body fails the exchange like any broken answer.
    std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

// Performs the exchange that `arguments` describe on `url`; returns the response body.
Bytes ComHttpRequest(std::string_view url, ComHttpArguments &arguments);

// The same with every argument at its default (a GET); the outputs are dropped.
Bytes ComHttpRequest(std::string_view url);

} // namespace lorvane
