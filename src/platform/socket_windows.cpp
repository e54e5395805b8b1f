/*
 * Implements the same socket layer over Winsock and keeps the POSIX version's return values:
 * WSAPoll stands in for poll, and an interrupted or would-block call reports 0 rather than an
 * error. Handles travel as SocketHandle, and native turns them back into SOCKET before each call.
 */
#include "platform/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace lorvane::platform {
namespace {

SOCKET native(SocketHandle socket)
{
    return static_cast<SOCKET>(socket);
}

// Winsock takes lengths as int, so a size above 2147483647 is cut to it: a 3 GiB buffer moves at
// most 2147483647 bytes per call.
int clamp_size(std::size_t size)
{
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

} // namespace

unsigned wait_socket(SocketHandle socket, unsigned wanted, int timeout_ms)
{
    // Asks only for normal data; hang-up, error and an invalid handle come back in revents without
    // being asked for.
    WSAPOLLFD entry{native(socket), 0, 0};
    if (wanted & kSocketReadable)
        entry.events |= POLLRDNORM;
    if (wanted & kSocketWritable)
        entry.events |= POLLWRNORM;
    const int ready = WSAPoll(&entry, 1, timeout_ms);
    if (ready == SOCKET_ERROR)
        return WSAGetLastError() == WSAEINTR ? 0 : kSocketError;
    unsigned seen = 0;
    // Either normal or band data counts as readable.
    if (entry.revents & (POLLRDNORM | POLLRDBAND))
        seen |= kSocketReadable;
    if (entry.revents & POLLWRNORM)
        seen |= kSocketWritable;
    if (entry.revents & POLLHUP)
        seen |= kSocketHangUp;
    if (entry.revents & (POLLERR | POLLNVAL))
        seen |= kSocketError;
    return seen;
}

long receive_socket(SocketHandle socket, char *data, std::size_t size)
{
    const int got = ::recv(native(socket), data, clamp_size(size), 0);
    // Any SOCKET_ERROR becomes -1; there is no retry here.
    return got == SOCKET_ERROR ? -1 : got;
}

long send_socket(SocketHandle socket, const char *data, std::size_t size)
{
    // Windows has no SIGPIPE: a send on a closed connection fails with an error code.
    const int sent = ::send(native(socket), data, clamp_size(size), 0);
    if (sent == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        return error == WSAEINTR || error == WSAEWOULDBLOCK ? 0 : -1;
    }
    return sent;
}

void socket_address(SocketHandle socket, bool peer, std::string &address, int &port)
{
    sockaddr_storage storage{};
    // Winsock takes the address length as an int, not a socklen_t; otherwise this matches the
    // POSIX version, with empty text and -1 on failure or for another family.
    int length = sizeof storage;
    auto *generic = reinterpret_cast<sockaddr *>(&storage);
    const int result =
        peer ? getpeername(native(socket), generic, &length) : getsockname(native(socket), generic, &length);
    address.clear();
    port = -1;
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    address = text;
}

void set_socket_no_delay(SocketHandle socket)
{
    const BOOL on = TRUE;
    ::setsockopt(native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
}

void set_socket_reuse_address(SocketHandle socket)
{
    // SO_REUSEADDR on Windows lets another program take a port in use; exclusive use is what
    // keeps a second service from sharing it.
    const BOOL on = TRUE;
    ::setsockopt(native(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&on), sizeof on);
}

void close_socket(SocketHandle socket, bool abortive)
{
    if (abortive) {
        // A zero linger time makes closesocket reset the connection; otherwise SD_BOTH shuts both
        // directions first.
        const linger reset{1, 0};
        ::setsockopt(native(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&reset), sizeof reset);
    } else {
        ::shutdown(native(socket), SD_BOTH);
    }
    ::closesocket(native(socket));
}

} // namespace lorvane::platform
