/*
 * Implements the socket layer over POSIX calls: poll maps the caller's readable and writable
 * wishes to POLLIN and POLLOUT, and maps the replies back to the shared event bits. An interrupted
 * call never surfaces as an error: a wait reports 0, a receive retries and a send asks the caller
 * to try again. Each function works on a descriptor that the caller owns until close_socket ends
 * it.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lorvane::platform {
namespace {

// Where the system has it, the flag that stops send from raising SIGPIPE (macOS sets
// SO_NOSIGPIPE on the socket instead).
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

} // namespace

unsigned wait_socket(SocketHandle socket, unsigned wanted, int timeout_ms)
{
    // Hang-up, error and an invalid descriptor come back in revents even when no events are asked
    // for, so a wait for nothing still sees them.
    pollfd entry{socket, 0, 0};
    if (wanted & kSocketReadable)
        entry.events |= POLLIN;
    if (wanted & kSocketWritable)
        entry.events |= POLLOUT;
    const int ready = ::poll(&entry, 1, timeout_ms);
    if (ready < 0)
        return errno == EINTR ? 0 : kSocketError;
    unsigned seen = 0;
    if (entry.revents & POLLIN)
        seen |= kSocketReadable;
    if (entry.revents & POLLOUT)
        seen |= kSocketWritable;
    if (entry.revents & POLLHUP)
        seen |= kSocketHangUp;
    if (entry.revents & (POLLERR | POLLNVAL))
        seen |= kSocketError;
    return seen;
}

long receive_socket(SocketHandle socket, char *data, std::size_t size)
{
    // Retries a receive that a signal cut short, so -1 means only a real failure.
    for (;;) {
        const ssize_t got = ::recv(socket, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? -1 : static_cast<long>(got);
    }
}

long send_socket(SocketHandle socket, const char *data, std::size_t size)
{
    const ssize_t sent = ::send(socket, data, size, kSendFlags);
    if (sent < 0)
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<long>(sent);
}

void socket_address(SocketHandle socket, bool peer, std::string &address, int &port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto *generic = reinterpret_cast<sockaddr *>(&storage);
    const int result = peer ? getpeername(socket, generic, &length) : getsockname(socket, generic, &length);
    // Cleared before the result is checked, so a failed call leaves empty text and -1; an address
    // of another family also keeps empty text and -1.
    address.clear();
    port = -1;
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    address = text;
}

void set_socket_no_delay(SocketHandle socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void set_socket_reuse_address(SocketHandle socket)
{
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

void close_socket(SocketHandle socket, bool abortive)
{
    if (abortive) {
        // Lingering on with a zero time makes close send a reset and drop any unsent data.
        const linger reset{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    } else {
        ::shutdown(socket, SHUT_RDWR);
    }
    ::close(socket);
}

} // namespace lorvane::platform
