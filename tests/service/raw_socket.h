#pragma once
// Talking to the service below HTTP: for replies a well-behaved client library would hide
// (resets, truncated bodies) and for requests no client library would send.
#include <string>

namespace lorvane::test {

struct RawExchange {
    bool connected = false;
    std::string received; // everything until the service closed or `wait_ms` passed
    bool reset = false;   // the service reset the connection
    bool closed = false;  // the service closed the connection (end of stream or reset)
};

// Connects to 127.0.0.1:`port`, sends `request`, and reads until the connection ends or no
// byte arrives for `wait_ms` milliseconds.
RawExchange raw_exchange(int port, const std::string &request, int wait_ms = 5000);

// A connection that stays open and silent until the object goes.
class SilentConnection {
public:
    explicit SilentConnection(int port);
    ~SilentConnection();
    SilentConnection(const SilentConnection &) = delete;
    SilentConnection &operator=(const SilentConnection &) = delete;
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

} // namespace lorvane::test
