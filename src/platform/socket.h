#pragma once
// What the catalogue service's connection loop needs of a connected TCP socket, in the forms
// both systems have (poll / WSAPoll; no POLLRDHUP, which is Linux's alone).
#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvane::platform {

#ifdef _WIN32
using SocketHandle = std::uintptr_t;
#else
using SocketHandle = int;
#endif

// Events of wait_socket.
inline constexpr unsigned kSocketReadable = 1;
inline constexpr unsigned kSocketWritable = 2;
inline constexpr unsigned kSocketHangUp = 4;
inline constexpr unsigned kSocketError = 8;

// Waits up to `timeout_ms` for `wanted` (readable and/or writable). Returns the events seen
// (a hang-up or an error is always reported), 0 on time-out or when a signal cut the wait
// short, kSocketError when the wait itself failed.
unsigned wait_socket(SocketHandle socket, unsigned wanted, int timeout_ms);

// Reads what has arrived, up to `size` bytes: the count, 0 at the end of the stream, -1 on error.
long receive_socket(SocketHandle socket, char *data, std::size_t size);

// Sends up to `size` bytes and never raises SIGPIPE on a closed connection: the count sent,
// 0 when nothing could be sent just now (try again), -1 on error.
long send_socket(SocketHandle socket, const char *data, std::size_t size);

// The numeric address and port of the socket's own end or the peer's; empty and -1 when unknown.
void socket_address(SocketHandle socket, bool peer, std::string &address, int &port);

void set_socket_no_delay(SocketHandle socket);
// Lets a restarted server bind its port again at once; no port sharing between two servers.
void set_socket_reuse_address(SocketHandle socket);

// Closes the socket: `abortive` resets the connection, otherwise both directions are shut down
// first so the peer sees a clean end.
void close_socket(SocketHandle socket, bool abortive);

} // namespace lorvane::platform
