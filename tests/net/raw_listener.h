#pragma once
// A bare TCP listener on 127.0.0.1 for request-routine tests: it keeps every request's bytes
// exactly as they arrived (the server library of the catalogue service hides header order) and
// answers each connection as the test says, including answers no well-behaved server gives.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"

namespace lorvane::test {

class RawListener final {
public:
    using Socket = platform::SocketHandle;
    // What to do with one connection, given the request read from it (head and body). The
    // connection is closed afterwards.
    using Answer = std::function<void(RawListener &listener, Socket socket, const std::string &request)>;

    explicit RawListener(Answer answer);
    ~RawListener();
    RawListener(const RawListener &) = delete;
    RawListener &operator=(const RawListener &) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string &path = "") const;
    // The raw bytes of the requests received so far, in order.
    std::vector<std::string> requests() const;

    // Answers for Answer functions.
    // Sends every byte unless the peer leaves; false when it left.
    static bool send_all(Socket socket, const std::string &bytes);
    // The connection ends with a reset instead of an orderly close.
    static void reset_on_close(Socket socket);
    // Waits until the listener stops (or `milliseconds` pass): a server that never answers.
    void hang(int milliseconds);

    // Canned answers.
    static Answer reply(std::string response);
    static Answer close_at_once();

    // A loopback port on which nothing listens.
    static int closed_port();

private:
    void serve();
    std::string read_request(Socket socket);
    // Waits for `socket` to become readable; false on time-out or when the listener stops.
    bool wait_readable(Socket socket, int milliseconds) const;

    Answer answer_;
    Socket listen_socket_{};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace lorvane::test
