/*
 * Runs an httplib server whose per-connection loop is replaced with its own.
 * process_and_close_socket registers a Connection under the client's "address:port", wraps the
 * socket in a ConnectionStream and calls process_request once per kept-alive request. The stream
 * reads through its own buffer, counting request bytes and saving the raw head until the header
 * callback marks it done. Every wait goes through poll_for, so setting shutting_down_ ends it
 * within one slice. Handlers reach their Connection through find() to drop or stall it or to read
 * its head; shut_down sets the flag under mutex_, wakes pause() and then calls httplib's stop().
 */
#include "service/loopback_server.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/socket.h"
#include "service/task_pool.h"

namespace lorvane::service {

namespace {

// Thread cap handed to ElasticTaskPool by the constructor.
constexpr std::size_t kMaxThreads = 256;
// Becomes keep_alive_max_count_, which bounds the request loop in process_and_close_socket.
constexpr std::size_t kKeepAliveRequests = 1000;
// Set as httplib's keep-alive timeout and also used by wait_for_request as the idle wait between
// requests.
constexpr time_t kKeepAliveSeconds = 5;
constexpr std::size_t kPayloadLimit = 64 * 1024;
// A request that sends more than this (head and body together) loses its connection; the
// payload limit above answers 413 well before for any honest client.
constexpr std::size_t kRequestByteLimit = 1024 * 1024;
// A chunk that would take the saved head past this many bytes is not stored, so request_head() can
// come back short, but the request itself is still read.
constexpr std::size_t kHeadLimit = 64 * 1024;
// Longest single wait in poll_for, so a shutdown is noticed within about this many milliseconds.
constexpr int kPollSliceMs = 50;

std::string address_key(const std::string &address, int port)
{
    return address + ":" + std::to_string(port);
}

// Waits for `events` on `fd` for up to `timeout_ms`, in slices so that a shutdown is noticed.
// Returns the events seen (platform::kSocket*), 0 on time-out or shutdown.
unsigned poll_for(platform::SocketHandle fd, unsigned events, long timeout_ms, const std::atomic<bool> &shutting_down)
{
    // A fixed deadline keeps the total wait at timeout_ms however many slices it takes, e.g. 120
    // ms is polled as 50, 50 and 20. A timeout of 0 returns 0 without polling.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!shutting_down.load()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return 0;
        const unsigned seen = platform::wait_socket(fd, events, static_cast<int>(std::min<long>(left, kPollSliceMs)));
        if (seen != 0)
            return seen;
    }
    return 0;
}

} // namespace

// Lives on the stack of process_and_close_socket, and connections_ holds a pointer to it only
// while that function runs. dropped and reset are the flags handlers set through drop_connection
// and stall_until_client_leaves.
struct LoopbackServer::Connection {
    platform::SocketHandle fd{};
    std::string remote_address;
    int remote_port = -1;
    std::string local_address;
    int local_port = -1;
    std::atomic<bool> dropped{false};
    std::atomic<bool> reset{false};
    std::string head;       // raw head of the current request while it is read
    bool head_done = false; // the head is complete (the parser has seen the empty line)
    // Bytes handed to the parser for the current request; reset before each request and checked
    // against kRequestByteLimit in read().
    std::size_t request_bytes = 0;
};

// httplib::Stream over one Connection. It holds one receive of up to 4096 bytes in buffer_, and
// position_ marks how much of it the parser has already taken.
class LoopbackServer::ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(Connection &connection, const LoopbackServer &server, time_t read_timeout_sec,
                     time_t write_timeout_sec)
        : connection_(connection), server_(server), read_timeout_ms_(read_timeout_sec * 1000),
          write_timeout_ms_(write_timeout_sec * 1000)
    {
    }

    bool has_buffered() const { return position_ < buffer_.size(); }

    // Buffered bytes count as readable without polling. A hang-up also counts, so the following
    // read() sees 0 and the parser ends the stream.
    bool is_readable() const override
    {
        return has_buffered() ||
               (poll_for(connection_.fd, platform::kSocketReadable, read_timeout_ms_, server_.shutting_down_) &
                (platform::kSocketReadable | platform::kSocketHangUp)) != 0;
    }

    // Once the connection is dropped it reports not writable, so httplib writes nothing more of
    // the reply.
    bool is_writable() const override
    {
        return !connection_.dropped.load() &&
               (poll_for(connection_.fd, platform::kSocketWritable, write_timeout_ms_, server_.shutting_down_) &
                platform::kSocketWritable) != 0;
    }

    ssize_t read(char *ptr, size_t size) override
    {
        // A dropped connection fails every read, which makes the parser give up on the request.
        if (connection_.dropped.load())
            return -1;
        if (!has_buffered()) {
            // A time-out or a shutdown fails the read without touching the socket.
            if (poll_for(connection_.fd, platform::kSocketReadable, read_timeout_ms_, server_.shutting_down_) == 0)
                return -1;
            buffer_.resize(4096);
            const long got = platform::receive_socket(connection_.fd, buffer_.data(), buffer_.size());
            // 0 (peer closed) or a negative error is passed up as is. The buffer is emptied so
            // has_buffered() stays false.
            if (got <= 0) {
                buffer_.clear();
                position_ = 0;
                return static_cast<ssize_t>(got);
            }
            buffer_.resize(static_cast<std::size_t>(got));
            position_ = 0;
        }
        // Hands out no more than is buffered, however much the caller asks for; the rest stays for
        // the next call.
        const std::size_t count = std::min(size, buffer_.size() - position_);
        // Counted before copying: once the running total passes 1 MiB this call returns -1 and the
        // request fails.
        connection_.request_bytes += count;
        if (connection_.request_bytes > kRequestByteLimit)
            return -1;
        // The head is saved only until the header callback sets head_done, so body bytes read
        // later are not kept.
        if (!connection_.head_done && connection_.head.size() + count <= kHeadLimit)
            connection_.head.append(buffer_, position_, count);
        std::memcpy(ptr, buffer_.data() + position_, count);
        position_ += count;
        return static_cast<ssize_t>(count);
    }

    // Sends in a loop until every byte is out, resuming at `sent` after a partial send. A drop, a
    // time-out, a shutdown or a send error fails the whole call with -1, even if some bytes
    // already went out.
    ssize_t write(const char *ptr, size_t size) override
    {
        std::size_t sent = 0;
        while (sent < size) {
            if (connection_.dropped.load())
                return -1;
            if ((poll_for(connection_.fd, platform::kSocketWritable, write_timeout_ms_, server_.shutting_down_) &
                 platform::kSocketWritable) == 0)
                return -1;
            const long done = platform::send_socket(connection_.fd, ptr + sent, size - sent);
            if (done < 0)
                return -1;
            sent += static_cast<std::size_t>(done);
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = connection_.remote_address;
        port = connection_.remote_port;
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = connection_.local_address;
        port = connection_.local_port;
    }

    // Exposes the raw descriptor; wait_for_request polls it directly.
    socket_t socket() const override { return connection_.fd; }

private:
    Connection &connection_;
    const LoopbackServer &server_;
    long read_timeout_ms_;
    long write_timeout_ms_;
    std::string buffer_;
    std::size_t position_ = 0;
};

// Sets up the behaviour the class relies on: an elastic task pool, TCP_NODELAY, plain address
// reuse and the keep-alive and payload limits above.
LoopbackServer::LoopbackServer(std::function<void()> worker_start)
{
    // httplib calls this factory for its task queue, so every worker thread comes from
    // ElasticTaskPool and runs worker_start.
    new_task_queue = [worker_start = std::move(worker_start)] {
        return new ElasticTaskPool(kMaxThreads, worker_start);
    };
    set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, which would let a second service share the
    // port silently instead of failing to start.
    set_socket_options([](socket_t sock) { platform::set_socket_reuse_address(sock); });
    set_keep_alive_max_count(kKeepAliveRequests);
    set_keep_alive_timeout(kKeepAliveSeconds);
    set_payload_max_length(kPayloadLimit);
}

// Shutting down here releases handlers blocked in pause() or stall_until_client_leaves before the
// base class is torn down.
LoopbackServer::~LoopbackServer()
{
    shut_down();
}

int LoopbackServer::bind_loopback(int port)
{
    // For port 0, bind_to_any_port returns the chosen port. Otherwise bind_to_port's bool becomes
    // the requested port or -1, e.g. 8080 on success.
    const int bound = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0)
        return -1;
    // Debian's build listens with a backlog of 5, which leaves 20 simultaneous clients waiting
    // on SYN retries.
    ::listen(svr_sock_.load(), SOMAXCONN);
    return bound;
}

void LoopbackServer::shut_down()
{
    {
        // Setting the flag under mutex_ means a pause() between checking its predicate and
        // starting to wait cannot miss the notify below.
        std::lock_guard lock(mutex_);
        shutting_down_ = true;
    }
    shutdown_signal_.notify_all();
    // stop() comes last, once every waiter has been told to finish.
    stop();
}

// Called by the pre-routing handler for simulated latency; it returns at once for 0 or less and
// early on shutdown.
void LoopbackServer::pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    std::unique_lock lock(mutex_);
    shutdown_signal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return shutting_down_.load(); });
}

// Matches the request's remote address and port against the keys of live connections. It returns
// nullptr once the connection loop has ended, so the pointer is only good while that request is
// being handled.
LoopbackServer::Connection *LoopbackServer::find(const httplib::Request &request) const
{
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(address_key(request.remote_addr, request.remote_port));
    return found == connections_.end() ? nullptr : found->second;
}

// The handler's reply is then never written, the request loop stops, and close_socket sends a
// reset when `reset` is true.
void LoopbackServer::drop_connection(const httplib::Request &request, bool reset)
{
    if (Connection *connection = find(request)) {
        connection->reset = reset;
        connection->dropped = true;
    }
}

// Reads the socket directly, bypassing the stream's buffer, one second at a time. It stops on
// hang-up, on error or when receive returns 0 or less, then marks the connection dropped so the
// reply is never sent.
void LoopbackServer::stall_until_client_leaves(const httplib::Request &request)
{
    Connection *connection = find(request);
    if (!connection)
        return;
    // The client closing its side is how it gives up waiting: seen as the end of the stream
    // (anything it still sends is read and dropped, as the request is never answered).
    char discard[4096];
    while (!shutting_down_.load()) {
        const unsigned events = poll_for(connection->fd, platform::kSocketReadable, 1000, shutting_down_);
        if (events & (platform::kSocketHangUp | platform::kSocketError))
            break;
        if ((events & platform::kSocketReadable) &&
            platform::receive_socket(connection->fd, discard, sizeof discard) <= 0)
            break;
    }
    connection->dropped = true;
}

// Returns a copy, so the caller keeps it after the connection goes away.
std::string LoopbackServer::request_head(const httplib::Request &request) const
{
    const Connection *connection = find(request);
    return connection ? connection->head : std::string();
}

// Bytes already buffered, such as a pipelined next request, count as arrived. Otherwise it waits
// up to kKeepAliveSeconds and returns false on idle time-out or shutdown, which ends the
// connection loop.
bool LoopbackServer::wait_for_request(ConnectionStream &stream) const
{
    if (stream.has_buffered())
        return true;
    return poll_for(stream.socket(), platform::kSocketReadable, kKeepAliveSeconds * 1000, shutting_down_) != 0;
}

bool LoopbackServer::process_and_close_socket(socket_t sock)
{
    platform::set_socket_no_delay(sock);

    Connection connection;
    connection.fd = sock;
    // The `true` lookup fills the remote address used in the key; `false` fills the local one.
    platform::socket_address(sock, true, connection.remote_address, connection.remote_port);
    platform::socket_address(sock, false, connection.local_address, connection.local_port);
    const std::string key = address_key(connection.remote_address, connection.remote_port);
    {
        std::lock_guard lock(mutex_);
        // Registered before the first request, so find() works inside every handler on this
        // connection.
        connections_[key] = &connection;
    }

    ConnectionStream stream(connection, *this, read_timeout_sec_, write_timeout_sec_);
    bool result = false;
    // Runs at most keep_alive_max_count_ requests, e.g. 1000; the loop also stops on shutdown or
    // when no next request arrives in time.
    for (std::size_t left = keep_alive_max_count_; left > 0 && !shutting_down_.load() && wait_for_request(stream);
         --left) {
        // Per-request state is reset here so request_head() and the byte limit cover only the
        // current request.
        connection.head.clear();
        connection.head_done = false;
        connection.request_bytes = 0;
        bool closed = false;
        result = process_request(
            stream, left == 1 || shutting_down_.load(), closed, [&connection](httplib::Request &request) {
                // Runs once the headers are parsed; from here read() stops saving the head.
                connection.head_done = true;
                // Replies are never compressed, so every client sees the service's bytes as they
                // are; request_head() still shows what the client asked for.
                const std::string encodings = request.get_header_value("Accept-Encoding");
                if (encodings.find("gzip") != std::string::npos || encodings.find("br") != std::string::npos ||
                    encodings.find("deflate") != std::string::npos) {
                    // Removing the header keeps httplib from compressing the reply.
                    request.headers.erase("Accept-Encoding");
                }
            });
        // A failed request, a client asking to close, or a handler drop all end the connection.
        if (!result || closed || connection.dropped.load())
            break;
    }

    {
        std::lock_guard lock(mutex_);
        // Unregistered before the socket closes, so find() cannot return this stack object after
        // it is gone.
        connections_.erase(key);
    }
    // Closes with a reset only when drop_connection asked for one.
    platform::close_socket(sock, connection.reset.load());
    return result;
}

} // namespace lorvane::service
