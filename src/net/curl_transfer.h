#pragma once
// The libcurl exchange both request routines share: one perform on a prepared easy handle, with
// the raw header block of the final response, its body, a watchdog that aborts an exchange
// that makes no progress, and where in the exchange a failure struck.
#include "platform/curl_library.h"

#include <atomic>
#include <cstddef>
#include <memory>

#include "net/reply_limits.h"
#include "text/text.h"

namespace lorvane::net_internal {

// Loads and starts libcurl for the whole program once, from whichever thread comes first. False
// when the library could not be loaded or could not start.
bool curl_ready();

// libcurl's functions, once curl_ready() has said true (a handle or list of libcurl's held means
// it has).
inline const platform::CurlFunctions &curl_api()
{
    return *platform::curl();
}

struct EasyHandleDeleter {
    void operator()(CURL *handle) const { curl_api().curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist *list) const { curl_api().curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Appends one request header line; false when libcurl could not take it.
bool append_header(HeaderList &list, const Text &line);

// True for "http" and "https" URLs that libcurl can parse and that name a host.
bool is_http_url(std::string_view url);

// Where an exchange stopped.
enum class TransferStage {
    NotSent,          // before the request was on the wire: resolve, connect, TLS, sending
    AwaitingResponse, // the request went out; the final response's headers did not arrive
    ReadingBody,      // the final response's headers arrived; its body did not complete
};

struct TransferOutcome {
    CURLcode code = CURLE_OK;
    bool ok() const { return code == CURLE_OK; }
    // The watchdog aborted the exchange (no progress in time).
    bool stalled = false;
    // The body reached TransferOptions::max_body_bytes and the exchange was stopped there.
    bool body_cut = false;
    TransferStage stage = TransferStage::NotSent;
    // Status line and header lines of the final response, each ending in CR LF, then the empty
    // line that closed the block; empty when no header block arrived.
    Text header_block;
    Bytes body;
};

struct TransferOptions {
    // Limit for resolving and connecting, in milliseconds.
    long connect_timeout_ms = 30000;
    // Abort when neither a byte is sent nor one received for this long, once connected; 0: never.
    long stall_timeout_ms = 30000;
    bool follow_redirects = true;
    // Size of the request body, to tell a half-sent request from a sent one.
    long long request_body_size = 0;
    // Abort as soon as this reads true (checked whenever libcurl reports progress: often while
    // bytes move, about once a second while none do); null: never.
    const std::atomic<bool> *cancel = nullptr;
    // The most body bytes taken; a longer body stops the exchange there, as a read failure.
    std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

// Each of these sets a group of options on `handle`; false when libcurl refused one.
// What every exchange shares: HTTP/1.1, http and https only, no signals (many threads).
bool apply_common(CURL *handle, std::string_view url);
// `proxy` as 'host:port' (an HTTP proxy, CONNECT for https); empty: no proxy, whatever the
// environment says.
bool apply_proxy(CURL *handle, const Text &proxy);
bool apply_connect_timeout(CURL *handle, long milliseconds);
// Peer certificate and host name verified against the system's authorities.
bool apply_certificate_checks(CURL *handle);
// Follow up to 10 redirects (to http or https only), or none.
bool apply_redirects(CURL *handle, bool follow);
// The method and the body; `body` must live until the transfer is over.
bool apply_method(CURL *handle, std::string_view verb, const Bytes &body);

// Performs the exchange prepared on `handle`.
TransferOutcome perform_transfer(CURL *handle, const TransferOptions &options);

// The status line's code ('HTTP/1.1 404 Not Found' → 404); 0 when there is none.
int status_code_of(std::string_view header_block);

} // namespace lorvane::net_internal
