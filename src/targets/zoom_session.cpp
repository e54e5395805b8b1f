/*
 * Runs one search over one ZOOM connection in asynchronous mode and collects up to kRecordsFetched
 * raw records. The connection and its options are built on a session's first search and held by
 * Handles until the session is destroyed, so later searches on it go over the same connection.
 * search waits on the socket in slices of at most a tenth of a second, checking the stop flag and
 * the deadline between slices. It then turns YAZ's error code into a status and a GBK text.
 * reusable_ is cleared on entry and set again only after a finished search or a server diagnostic.
 */
#include "targets/zoom_session.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "marc/record_charset.h"
#include "platform/yaz_library.h"
#include "text/gbk_literal.h"

namespace lorvane::targets {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait on the socket: how soon a stop or the deadline is noticed.
constexpr std::chrono::milliseconds kPollSlice{100};

// A text of the server's or of YAZ's (a diagnostic's message or additional information) as a
// GBK cell text: UTF-8 converted, any other bytes kept only where they are printable ASCII, and
// cut at a length a cell can show.
Text server_text(const char *raw)
{
    // A null text gives an empty text.
    if (raw == nullptr)
        return {};
    std::string_view text(raw);
    // At most 200 bytes of the text are looked at.
    text = text.substr(0, 200);
    Text out;
    if (marc::is_valid_utf8(text)) {
        out = marc::convert_text(text, marc::Charset::Utf8, marc::Charset::Gbk);
    } else {
        // Each byte below 0x80 is kept and any other byte becomes '?', so the result holds only
        // ASCII.
        for (const char c : text)
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    // Tabs and line breaks become spaces, so the text stays on one line.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

// "CODE MESSAGE：ADDINFO", as YAZ and the server say it.
Text error_detail(int code, const char *message, const char *additional)
{
    // Example: code 5 with message "M" and no additional text gives "5 M"; an empty part is left
    // out together with its separator.
    Text detail = std::to_string(code);
    if (const Text text = server_text(message); !text.empty())
        detail += ' ' + text;
    if (const Text text = server_text(additional); !text.empty())
        detail += "："_gbk + text;
    return detail;
}

bool is_connection_error(int code)
{
    // These three codes mean the link itself failed, as opposed to an answer from the server.
    return code == ZOOM_ERROR_CONNECT || code == ZOOM_ERROR_CONNECTION_LOST || code == ZOOM_ERROR_TIMEOUT;
}

// The outcome found nothing and holds no records.
SearchOutcome failed(SearchOutcome::Status status, Text failure)
{
    SearchOutcome outcome;
    outcome.status = status;
    outcome.failure = std::move(failure);
    return outcome;
}

// An empty value leaves the option unset, keeping YAZ's default.
void set_option(const platform::YazFunctions &yaz, ZOOM_options options, const char *name, const std::string &value)
{
    if (!value.empty())
        yaz.ZOOM_options_set(options, name, value.c_str());
}

} // namespace

// Owns the C handles and destroys the connection first, then the options it was created from.
// Copying is deleted so that no two owners destroy the same handle.
struct ZoomSession::Handles {
    const platform::YazFunctions &yaz;
    ZOOM_options options = nullptr;
    ZOOM_connection connection = nullptr;
    explicit Handles(const platform::YazFunctions &functions) : yaz(functions) {}
    Handles(const Handles &) = delete;
    Handles &operator=(const Handles &) = delete;
    ~Handles()
    {
        if (connection != nullptr)
            yaz.ZOOM_connection_destroy(connection);
        if (options != nullptr)
            yaz.ZOOM_options_destroy(options);
    }
};

ZoomSession::ZoomSession(const Target &target, const platform::YazFunctions &yaz)
    : target_(target), yaz_(yaz), handles_(std::make_unique<Handles>(yaz))
{
}

ZoomSession::~ZoomSession() = default;

SearchOutcome ZoomSession::search(const std::string &query, Deadline deadline, const std::atomic<bool> &cancel)
{
    // Cleared first, so that any early return leaves the session unfit for reuse.
    reusable_ = false;
    const bool sru = target_.protocol == Protocol::Sru;
    // Only a session's first search builds the options and connects; later searches reuse the
    // connection already held.
    if (handles_->connection == nullptr) {
        ZOOM_options options = yaz_.ZOOM_options_create();
        handles_->options = options;
        // In async mode ZOOM calls return at once and the loop below drives the exchange.
        yaz_.ZOOM_options_set(options, "async", "1");
        // YAZ's own time-out counts idle input and output only; the deadline below is the one
        // that holds. Its count is in whole seconds, so it is never shorter than ours.
        yaz_.ZOOM_options_set_int(options, "timeout", std::max(1, target_.timeout_seconds + 1));
        // Asking for kRecordsFetched as both count and chunk brings the records with the search,
        // so they can be read immediately below.
        yaz_.ZOOM_options_set_int(options, "count", static_cast<int>(kRecordsFetched));
        yaz_.ZOOM_options_set_int(options, "presentChunk", static_cast<int>(kRecordsFetched));
        set_option(yaz_, options, "user", target_.user);
        set_option(yaz_, options, "password", target_.password);
        // Only SRU gets GET requests, version 1.2 and the MARCXML schema. Only Z39.50 gets the
        // database, syntax, element set and query charset.
        if (sru) {
            yaz_.ZOOM_options_set(options, "sru", "get");
            yaz_.ZOOM_options_set(options, "sru_version", "1.2");
            yaz_.ZOOM_options_set(options, "schema", "marcxml");
        } else {
            set_option(yaz_, options, "databaseName", target_.database);
            // Any syntax but Unimarc, Marcxml included, asks for USmarc.
            yaz_.ZOOM_options_set(options, "preferredRecordSyntax",
                                  target_.syntax == RecordSyntax::Unimarc ? "Unimarc" : "USmarc");
            yaz_.ZOOM_options_set(options, "elementSetName", "F");
            set_option(yaz_, options, "rpnCharset", target_.query_encoding);
        }
        handles_->connection = yaz_.ZOOM_connection_create(options);
        if (sru) {
            // SRU connects to a full URL with port 0, because the URL carries the port; Z39.50
            // passes the host and port separately.
            const std::string url = std::string(target_.https ? "https://" : "http://") + target_.host + ':' +
                                    std::to_string(target_.port) + '/' + target_.database;
            yaz_.ZOOM_connection_connect(handles_->connection, url.c_str(), 0);
        } else {
            yaz_.ZOOM_connection_connect(handles_->connection, target_.host.c_str(), target_.port);
        }
    }
    ZOOM_connection connection = handles_->connection;

    // The query and the result set are destroyed on every return path. The result set lasts only
    // until this call ends, so every record is copied out of it first.
    const std::unique_ptr<std::remove_pointer_t<ZOOM_query>, decltype(yaz_.ZOOM_query_destroy)> zoom_query(
        yaz_.ZOOM_query_create(), yaz_.ZOOM_query_destroy);
    // A query that does not parse fails without being sent, and the session is left marked unfit
    // for reuse.
    if ((sru ? yaz_.ZOOM_query_cql(zoom_query.get(), query.c_str())
             : yaz_.ZOOM_query_prefix(zoom_query.get(), query.c_str())) != 0)
        return failed(SearchOutcome::Status::Failed, "查询式无效："_gbk + server_text(query.c_str()));
    const std::unique_ptr<std::remove_pointer_t<ZOOM_resultset>, decltype(yaz_.ZOOM_resultset_destroy)> results(
        yaz_.ZOOM_connection_search(connection, zoom_query.get()), yaz_.ZOOM_resultset_destroy);

    // Until the search's task is through: events first, then the socket, a slice at a time.
    for (;;) {
        // A nonzero result means an event was handled; the loop ends only at the END event of this
        // search's task.
        if (yaz_.ZOOM_connection_process(connection) != 0) {
            if (yaz_.ZOOM_connection_last_event(connection) == ZOOM_EVENT_END)
                break;
            continue;
        }
        const int socket = yaz_.ZOOM_connection_get_socket(connection);
        const int mask = yaz_.ZOOM_connection_get_mask(connection);
        if (socket < 0 || mask == 0)
            break; // nothing more pending
        // The stop flag and the deadline are checked before each wait, so they are noticed at most
        // one slice late.
        if (cancel.load())
            return failed(SearchOutcome::Status::Cancelled, "已停止"_gbk);
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return failed(SearchOutcome::Status::TimedOut,
                          "目标服务器超时（"_gbk + std::to_string(target_.timeout_seconds) + "秒）"_gbk);
        // The wait is one slice or whatever is left, whichever is shorter: with 40 ms left, the
        // wait is 40 ms.
        const auto wait = std::min<Clock::duration>(kPollSlice, deadline - now);
        yaz_poll_fd poll{};
        poll.fd = socket;
        // Translates ZOOM's wanted events into yaz_poll's mask, and below translates the fired
        // ones back.
        int wanted = yaz_poll_none;
        if ((mask & ZOOM_SELECT_READ) != 0)
            wanted |= yaz_poll_read;
        if ((mask & ZOOM_SELECT_WRITE) != 0)
            wanted |= yaz_poll_write;
        if ((mask & ZOOM_SELECT_EXCEPT) != 0)
            wanted |= yaz_poll_except;
        poll.input_mask = static_cast<yaz_poll_mask>(wanted);
        // Splits the wait into seconds and nanoseconds: 100 ms gives 0 seconds and 100000000
        // nanoseconds.
        const long nanoseconds = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count());
        const int ready = yaz_.yaz_poll(&poll, 1, static_cast<int>(nanoseconds / 1'000'000'000),
                                        static_cast<int>(nanoseconds % 1'000'000'000));
        // A poll cut short by a signal, or failing in any other way, just goes round again; the
        // deadline check still ends the loop.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (poll.output_mask & yaz_poll_timeout) != 0)
            continue; // a slice went by: look at the stop and the deadline again
        int fired = 0;
        if ((poll.output_mask & yaz_poll_read) != 0)
            fired |= ZOOM_SELECT_READ;
        if ((poll.output_mask & yaz_poll_write) != 0)
            fired |= ZOOM_SELECT_WRITE;
        if ((poll.output_mask & yaz_poll_except) != 0)
            fired |= ZOOM_SELECT_EXCEPT;
        // Hands the fired events to ZOOM; the next process call on the connection acts on them.
        yaz_.ZOOM_connection_fire_event_socket(connection, fired);
    }

    const char *message = nullptr;
    const char *additional = nullptr;
    const char *diagnostic_set = nullptr;
    if (const int code = yaz_.ZOOM_connection_error_x(connection, &message, &additional, &diagnostic_set); code != 0) {
        // ConnectionFailed lets TargetClient::look_up retry once with a fresh connection when the
        // session was a reused one.
        if (code == ZOOM_ERROR_CONNECT)
            return failed(SearchOutcome::Status::ConnectionFailed,
                          "无法连接目标服务器（"_gbk + error_detail(code, message, additional) + "）"_gbk);
        // YAZ's own idle time-out is reported with the same text as the deadline's.
        if (code == ZOOM_ERROR_TIMEOUT)
            return failed(SearchOutcome::Status::TimedOut,
                          "目标服务器超时（"_gbk + std::to_string(target_.timeout_seconds) + "秒）"_gbk);
        // The remaining connection error here is a lost connection.
        if (is_connection_error(code))
            return failed(SearchOutcome::Status::ConnectionFailed,
                          "与目标服务器的连接中断（"_gbk + error_detail(code, message, additional) + "）"_gbk);
        // A diagnostic of the server's (Bib-1, SRU) or a failed Init: the server's own words.
        Text failure = "目标服务器诊断 "_gbk + error_detail(code, message, additional);
        // The session stays usable after a diagnostic for one search, but not after a refused Init.
        reusable_ = code != ZOOM_ERROR_INIT && diagnostic_set != nullptr && *diagnostic_set != '\0';
        // The outcome carries no records; reusable_ decides whether the session goes back to the
        // idle list.
        return failed(SearchOutcome::Status::Failed, std::move(failure));
    }

    SearchOutcome outcome;
    outcome.status = SearchOutcome::Status::Done;
    // found is the target's own count and can be higher than the number of records read; at most
    // kRecordsFetched are read.
    outcome.found = yaz_.ZOOM_resultset_size(results.get());
    const std::size_t wanted = std::min(outcome.found, kRecordsFetched);
    for (std::size_t i = 0; i < wanted; ++i) {
        // Takes only records that have already arrived and sends no further request; a null record
        // ends the reading.
        ZOOM_record record = yaz_.ZOOM_resultset_record_immediate(results.get(), i);
        if (record == nullptr)
            break; // the server sent fewer than asked
        RawRecord raw;
        // A record-level diagnostic becomes that record's failure, so answer_from skips the record
        // and reports the text if no record lands.
        if (const int code = yaz_.ZOOM_record_error(record, &message, &additional, &diagnostic_set); code != 0) {
            raw.failure = "目标服务器诊断 "_gbk + error_detail(code, message, additional);
        } else {
            int length = 0;
            // The bytes are taken as the server sent them. A null or empty record leaves them
            // empty, and xml is set only here, for SRU's MARCXML.
            const char *bytes = yaz_.ZOOM_record_get(record, "raw", &length);
            if (bytes != nullptr && length > 0)
                raw.bytes.assign(bytes, static_cast<std::size_t>(length));
            raw.xml = sru;
        }
        outcome.records.push_back(std::move(raw));
    }
    // Only a search that completes leaves the session fit for the next lookup.
    reusable_ = true;
    return outcome;
}

} // namespace lorvane::targets
