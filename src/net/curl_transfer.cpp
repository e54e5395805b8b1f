#include "net/curl_transfer.h"

#include <algorithm>
#include <chrono>

namespace lorvane::net_internal {
namespace {

using Clock = std::chrono::steady_clock;

// Redirects followed before giving up, as many as the Windows request engines follow.
constexpr long kMaxRedirects = 10;

// A header block is a few hundred bytes; one that goes on and on is no answer.
constexpr std::size_t kMaxHeaderBlockBytes = std::size_t{1} << 20;

// What the callbacks of one transfer share; lives on the stack of perform_transfer.
struct TransferState {
    const TransferOptions *options = nullptr;
    Text block;
    bool expect_status_line = true;
    bool block_complete = false;
    bool block_followed = false; // the completed block is a redirect that libcurl follows
    Bytes body;
    bool connected = false;
    Clock::time_point last_progress = Clock::now();
    curl_off_t last_sent = 0;
    curl_off_t last_received = 0;
    bool stalled = false;
    bool body_cut = false;
};

bool header_block_has_location(std::string_view block)
{
    for (std::size_t start = 0; start < block.size();) {
        std::size_t end = block.find("\r\n", start);
        if (end == std::string_view::npos)
            end = block.size();
        const std::string_view line = block.substr(start, end - start);
        // libcurl follows a Location header that has a value.
        if (line.size() > 9 && find_text(line.substr(0, 9), "location:", 0, true) == 0 &&
            !trim_spaces(line.substr(9)).empty())
            return true;
        start = end + 2;
    }
    return false;
}

// The callbacks run inside libcurl's C frames: nothing may be thrown through them, so a failed
// allocation aborts the exchange instead.
std::size_t take_header_line(TransferState *state, char *data, std::size_t size, std::size_t count);

std::size_t on_header(char *data, std::size_t size, std::size_t count, void *user)
{
    try {
        return take_header_line(static_cast<TransferState *>(user), data, size, count);
    } catch (...) {
        return 0;
    }
}

std::size_t take_header_line(TransferState *state, char *data, std::size_t size, std::size_t count)
{
    std::string_view line(data, size * count);
    state->last_progress = Clock::now();
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);

    if (state->expect_status_line) {
        if (!line.starts_with("HTTP/"))
            return size * count; // a trailer after the body: not part of the block
        state->block.assign(line);
        state->block += "\r\n";
        state->expect_status_line = false;
        state->block_complete = false;
        state->block_followed = false;
        return size * count;
    }
    state->block.append(line);
    state->block += "\r\n";
    if (line.empty()) {
        const int code = status_code_of(state->block);
        state->expect_status_line = true;
        // An interim answer (100 Continue) is followed by the real one.
        if (code >= 100 && code < 200)
            return size * count;
        state->block_complete = true;
        state->block_followed =
            state->options->follow_redirects && code >= 300 && code < 400 && header_block_has_location(state->block);
    }
    return size * count;
}

std::size_t on_body(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *state = static_cast<TransferState *>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = state->options->max_body_bytes - state->body.size();
    try {
        state->body.append(data, std::min(bytes, room));
    } catch (...) {
        return CURL_WRITEFUNC_ERROR;
    }
    state->last_progress = Clock::now();
    if (bytes > room) {
        state->body_cut = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// Called once a connection stands, before the request goes out: from here on the watchdog
// looks for progress (the connect time-out covers what came before).
int on_connected(void *user, char *, char *, int, int)
{
    auto *state = static_cast<TransferState *>(user);
    state->connected = true;
    state->last_progress = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this often while bytes move and about once a second while none do.
int on_progress(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto *state = static_cast<TransferState *>(user);
    if (state->options->cancel && state->options->cancel->load(std::memory_order_relaxed))
        return 1;
    const Clock::time_point now = Clock::now();
    if (received != state->last_received || sent != state->last_sent) {
        state->last_received = received;
        state->last_sent = sent;
        state->last_progress = now;
        return 0;
    }
    const long limit = state->options->stall_timeout_ms;
    if (!state->connected || limit <= 0)
        return 0;
    if (now - state->last_progress >= std::chrono::milliseconds(limit)) {
        state->stalled = true;
        return 1;
    }
    return 0;
}

bool set(CURL *handle, CURLoption option, long value)
{
    return curl_api().curl_easy_setopt(handle, option, value) == CURLE_OK;
}

bool set(CURL *handle, CURLoption option, const char *value)
{
    return curl_api().curl_easy_setopt(handle, option, value) == CURLE_OK;
}

TransferStage stage_of(CURL *handle, const TransferState &state, const TransferOptions &options)
{
    if (state.block_complete && !state.block_followed)
        return TransferStage::ReadingBody;
    long request_bytes = 0;
    curl_off_t uploaded = 0;
    curl_api().curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &request_bytes);
    curl_api().curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    // A redirect that was followed means the first request went out, whatever failed later.
    const bool sent = request_bytes > 0 && (uploaded >= options.request_body_size || state.block_complete);
    return sent ? TransferStage::AwaitingResponse : TransferStage::NotSent;
}

} // namespace

bool curl_ready()
{
    // A function-local static is initialised once even when threads race to it.
    static const bool ready =
        platform::curl() != nullptr && platform::curl()->curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool append_header(HeaderList &list, const Text &line)
{
    if (!curl_ready())
        return false;
    curl_slist *grown = curl_api().curl_slist_append(list.get(), line.c_str());
    if (!grown)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

bool is_http_url(std::string_view url)
{
    if (!curl_ready())
        return false;
    CURLU *parsed = curl_api().curl_url();
    if (!parsed)
        return false;
    const std::string text(url);
    bool good = curl_api().curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char *scheme = nullptr;
    char *host = nullptr;
    if (good && curl_api().curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_api().curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view name(scheme);
        good = (name == "http" || name == "https") && host[0] != '\0';
    } else {
        good = false;
    }
    curl_api().curl_free(scheme);
    curl_api().curl_free(host);
    curl_api().curl_url_cleanup(parsed);
    return good;
}

bool apply_common(CURL *handle, std::string_view url)
{
    const std::string text(url);
    return set(handle, CURLOPT_URL, text.c_str()) && set(handle, CURLOPT_NOSIGNAL, 1L) &&
           set(handle, CURLOPT_PROTOCOLS_STR, "http,https") &&
           set(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
           set(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

bool apply_proxy(CURL *handle, const Text &proxy)
{
    // An empty proxy text switches proxies off, also those named in the environment; an empty
    // no-proxy list makes the given proxy carry every host.
    return set(handle, CURLOPT_PROXY, proxy.c_str()) && set(handle, CURLOPT_NOPROXY, "") &&
           set(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
}

bool apply_connect_timeout(CURL *handle, long milliseconds)
{
    // No limit on the whole exchange: a long body may take its time as long as it moves.
    return set(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds) && set(handle, CURLOPT_TIMEOUT_MS, 0L);
}

bool apply_certificate_checks(CURL *handle)
{
    return set(handle, CURLOPT_SSL_VERIFYPEER, 1L) && set(handle, CURLOPT_SSL_VERIFYHOST, 2L) &&
           set(handle, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) && set(handle, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
}

bool apply_redirects(CURL *handle, bool follow)
{
    return set(handle, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L) && set(handle, CURLOPT_MAXREDIRS, kMaxRedirects) &&
           set(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

bool apply_method(CURL *handle, std::string_view verb, const Bytes &body)
{
    const bool with_body = !body.empty();
    if (verb == "GET" && !with_body)
        return set(handle, CURLOPT_HTTPGET, 1L);
    if (verb == "HEAD")
        return set(handle, CURLOPT_NOBODY, 1L);
    if (verb == "POST" || with_body) {
        if (curl_api().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) !=
                CURLE_OK ||
            !set(handle, CURLOPT_POSTFIELDS, body.data()))
            return false;
        if (verb == "POST")
            return true;
    }
    const std::string name(verb);
    return set(handle, CURLOPT_CUSTOMREQUEST, name.c_str());
}

TransferOutcome perform_transfer(CURL *handle, const TransferOptions &options)
{
    TransferState state;
    state.options = &options;
    TransferOutcome outcome;
    const bool prepared = curl_api().curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &on_header) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_HEADERDATA, &state) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &on_connected) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_PREREQDATA, &state) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress) == CURLE_OK &&
                          curl_api().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state) == CURLE_OK &&
                          set(handle, CURLOPT_NOPROGRESS, 0L);
    outcome.code = prepared ? curl_api().curl_easy_perform(handle) : CURLE_FAILED_INIT;
    // libcurl accepts a connection that ends inside the header block; no answer came.
    if (outcome.ok() && !state.block_complete)
        outcome.code = CURLE_GOT_NOTHING;
    outcome.stalled = state.stalled;
    outcome.body_cut = state.body_cut;
    outcome.stage = outcome.ok() ? TransferStage::ReadingBody : stage_of(handle, state, options);
    // Only a completed block can belong to the final response; a half-read one is dropped, and
    // so is a redirect that was being followed when the exchange failed.
    if (state.block_complete && (outcome.ok() || !state.block_followed))
        outcome.header_block = std::move(state.block);
    outcome.body = std::move(state.body);
    return outcome;
}

int status_code_of(std::string_view header_block)
{
    // 'HTTP/1.1 200 OK': the code follows the first space.
    const std::size_t space = header_block.find(' ');
    if (space == std::string_view::npos)
        return 0;
    int code = 0;
    std::size_t digits = 0;
    for (std::size_t i = space + 1; i < header_block.size() && digits < 3; ++i, ++digits) {
        const char c = header_block[i];
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return digits == 3 ? code : 0;
}

} // namespace lorvane::net_internal
