#pragma once
// cpp-httplib's server with the connection loop of our own: it serves many clients at once
// (elastic pool, full listen backlog, no Nagle delay), stops within a fraction of a second even
// with idle kept-alive connections, keeps the raw head of each request, and lets a handler
// drop or stall its own connection to play a failing service.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <httplib.h>

namespace lorvane::service {

class LoopbackServer final : public httplib::Server {
public:
    // `worker_start`, when set, runs first on every worker thread.
    explicit LoopbackServer(std::function<void()> worker_start = {});
    ~LoopbackServer() override;
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Binds 127.0.0.1:`port` (0 = any free port) with a full backlog. Returns the bound port,
    // or -1.
    int bind_loopback(int port);

    // Tells every connection, stalled handler and delay to finish; then httplib's stop().
    void shut_down();
    bool shutting_down() const { return shutting_down_.load(); }

    // Waits `milliseconds` unless the server shuts down first.
    void pause(int milliseconds);

    // For the handler of `request`, on its own thread: nothing of the reply reaches the client
    // and the connection is closed, with a reset (RST) when `reset` is true.
    void drop_connection(const httplib::Request &request, bool reset);
    // Sends nothing until the client closes the connection or the server shuts down, then
    // drops the connection.
    void stall_until_client_leaves(const httplib::Request &request);

    // The request line and header lines of `request` exactly as received (up to and with the
    // empty line); empty for a request that is not being handled.
    std::string request_head(const httplib::Request &request) const;

private:
    struct Connection;
    class ConnectionStream;

    bool process_and_close_socket(socket_t sock) override;
    bool wait_for_request(ConnectionStream &stream) const;
    Connection *find(const httplib::Request &request) const;

    std::atomic<bool> shutting_down_{false};
    mutable std::mutex mutex_;
    std::condition_variable shutdown_signal_;
    std::map<std::string, Connection *> connections_; // by the client's "address:port"
};

} // namespace lorvane::service
