/*
 * Opens plain TCP connections to loopback for tests that must see what an HTTP client library
 * hides. raw_exchange writes the whole request, then reads until the peer closes or resets or no
 * byte arrives for wait_ms, and reports which of these happened. SilentConnection only holds a
 * connected socket open, never writing, until it is destroyed.
 */
#include "raw_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lorvane::test {

namespace {

// Returns the connected descriptor, or -1 when either the socket or the connect fails; a failed
// connect closes its socket first.
int connect_loopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// connected_ is computed from fd_, which works because fd_ is declared first and so initialised
// first.
SilentConnection::SilentConnection(int port) : fd_(connect_loopback(port)), connected_(fd_ >= 0) {}

SilentConnection::~SilentConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

RawExchange raw_exchange(int port, const std::string &request, int wait_ms)
{
    RawExchange result;
    const int fd = connect_loopback(port);
    if (fd < 0)
        return result;
    result.connected = true;
    std::size_t sent = 0;
    // send may write fewer bytes than asked, hence the loop; MSG_NOSIGNAL turns a write to a
    // closed peer into an error instead of a SIGPIPE that would end the test process.
    while (sent < request.size()) {
        const ssize_t done = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (done <= 0)
            break;
        sent += static_cast<std::size_t>(done);
    }
    char buffer[4096];
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        // A timeout or a poll error ends reading with closed left false, which is how a silent
        // open connection is told apart from a closed one.
        if (::poll(&entry, 1, wait_ms) <= 0)
            break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            result.received.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        // recv gives 0 on an orderly close and -1 on error; only ECONNRESET counts as a reset.
        result.closed = true;
        result.reset = got < 0 && errno == ECONNRESET;
        break;
    }
    ::close(fd);
    return result;
}

} // namespace lorvane::test
