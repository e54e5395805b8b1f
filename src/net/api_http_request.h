#pragma once
// ApiHttpRequest: one complete, synchronous HTTP or HTTPS exchange. Every call stands alone
// (its own connection, nothing kept between calls), so many threads may call it at once.
#include <atomic>
#include <cstddef>

#include "net/reply_limits.h"

#include "text/text.h"

namespace lorvane {

// The arguments of ApiHttpRequest with their defaults. Fields marked in/out or out are written
// by the call; on a failure before the response headers only `status_text` is written.
struct ApiHttpArguments {
    int method = 0;        // index of http_method_verb: 0 GET, 1 POST, …; out of range: GET
    Text body_text;        // request body, sent when `body_bytes` is empty
    Text send_cookies;     // in/out: 'a=1; b=2'; replaced by the merged cookies when merging
    Text received_cookies; // out, appended to: cookies the response set
    Text extra_headers;    // caller's lines, CR LF between them, none after the last
    Text response_headers; // out: the final response's raw header block
    bool disable_redirects = false;
    Text server_user; // Basic credentials at the server (both must be given)
    Text server_password;
    Text proxy;      // 'host:port'; empty: no proxy
    Text proxy_user; // Basic credentials at the proxy (both must be given)
    Text proxy_password;
    int timeout_seconds = 0;      // every phase; 0 or less: 30 seconds
    Text redirect_location;       // out: the Location header, written only when there is one
    Text status_text;             // out: '200 OK', or a numbered failure text (net/http_failure.h)
    Bytes response_body;          // out: every byte of the body
    bool merge_cookies = true;    // merge the received cookies into the sent ones
    bool complete_headers = true; // add the default lines the caller did not give
    Bytes body_bytes;             // request body as bytes; sent instead of `body_text` when given
    bool normalize_names = true;  // capitalise header names, drop lines without a colon
    // Beyond the routine's own arguments, for callers that must know more than the status text
    // tells or must give up early:
    bool body_complete = false;                // out: the final response arrived whole, every
                                               // byte of its body (a read failure keeps the
                                               // status line in `status_text`)
    const std::atomic<bool> *cancel = nullptr; // in: once another thread sets it, the exchange
                                               // is abandoned within about a second and fails
                                               // like a time-out at the step it reached
    // in: the most body bytes taken. A longer body stops the exchange at the cap and fails as
    // a read failure (713, `body_complete` false), keeping the bytes up to the cap.
    std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

// Performs the exchange that `arguments` describe on `url` (an absolute http or https URL).
// Returns the body as GBK text: cut before its first zero byte, and converted when the page
// declares a character set other than gbk or gb2312 in a meta tag. Empty on failure.
Text ApiHttpRequest(std::string_view url, ApiHttpArguments &arguments);

// The same with every argument at its default (a GET); the outputs are dropped.
Text ApiHttpRequest(std::string_view url);

// The request header block ApiHttpRequest sends for `arguments` (default lines, normalisation,
// keep-alive and cookie rules applied), lines separated by CR LF.
Text api_request_header_block(const ApiHttpArguments &arguments);

} // namespace lorvane
