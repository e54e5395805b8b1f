#include "raw_listener.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>

#include "text/text.h"

namespace lorvane::test {
namespace {

using lorvane::starts_with_ignoring_case;

// The listener looks at its stop flag this often while it waits.
constexpr int kStopCheckMs = 50;

#ifdef _WIN32
using AddressLength = int;
// Winsock wants its start-up call once per process before any socket; later calls only count.
const bool kWinsockStarted = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();
#else
using AddressLength = socklen_t;
#endif

// Port 0 in the bind lets the system pick a free port; getsockname then reads the chosen port back
// into `port`, converted from network byte order.
RawListener::Socket listening_socket(int &port)
{
    const auto fd = static_cast<RawListener::Socket>(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    platform::set_socket_reuse_address(fd);
    // Failure ends the whole test process instead of returning an unusable socket.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0)
        std::abort();
    AddressLength length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Scans the head line by line for a case-insensitive "content-length:" and parses the digits after
// those 15 characters; strtoul skips the leading space, so "Content-Length: 7" gives 7. No such
// line gives 0.
std::size_t content_length(const std::string &head)
{
    std::size_t start = 0;
    while (start < head.size()) {
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        if (starts_with_ignoring_case(line, "content-length:"))
            return std::strtoul(line.c_str() + 15, nullptr, 10);
        // The last line has no CRLF, so it was taken whole by substr and the scan ends here.
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return 0;
}

} // namespace

// The socket and port are ready before the thread starts, so serve never sees them unset.
RawListener::RawListener(Answer answer) : answer_(std::move(answer))
{
    listen_socket_ = listening_socket(port_);
    thread_ = std::thread([this] { serve(); });
}

// The listening socket is closed only after the join, so serve never waits on a closed handle.
RawListener::~RawListener()
{
    stopping_ = true;
    thread_.join();
    platform::close_socket(listen_socket_, false);
}

std::string RawListener::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawListener::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

// A send may write only part of the bytes, so it loops on the rest; a negative count means the
// peer is gone.
bool RawListener::send_all(Socket socket, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const long n = platform::send_socket(socket, bytes.data() + sent, bytes.size() - sent);
        if (n < 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// A linger of zero seconds makes the later close send a reset and discard unsent bytes.
void RawListener::reset_on_close(Socket socket)
{
    const linger abort_on_close{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort_on_close), sizeof abort_on_close);
}

// A negative time waits until the listener stops. The deadline is checked only between 50 ms
// polls, so a wait can overrun by up to one poll.
bool RawListener::wait_readable(Socket socket, int milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping_) {
        const unsigned events = platform::wait_socket(socket, platform::kSocketReadable, kStopCheckMs);
        if (events != 0)
            return true;
        if (milliseconds >= 0 && std::chrono::steady_clock::now() >= until)
            return false;
    }
    return false;
}

// Sleeps in 10 ms steps so that stopping cuts the hang short.
void RawListener::hang(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopCheckMs / 5));
}

RawListener::Answer RawListener::reply(std::string response)
{
    return [response = std::move(response)](RawListener &, Socket socket, const std::string &) {
        send_all(socket, response);
    };
}

// Sends nothing; serve then closes the connection right after reading the request.
RawListener::Answer RawListener::close_at_once()
{
    return [](RawListener &, Socket, const std::string &) {};
}

// The port was free when bound and nothing listens on it once the socket is closed.
int RawListener::closed_port()
{
    int port = 0;
    const Socket fd = listening_socket(port);
    platform::close_socket(fd, false);
    return port;
}

// Reads until the head plus its Content-Length body has come, or until 10 s of silence, the peer
// closes or the listener stops. With the head ending at index 40 and a length of 7, wanted becomes
// 40 + 4 + 7 = 51.
std::string RawListener::read_request(Socket socket)
{
    std::string request;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted) {
        if (!wait_readable(socket, 10000))
            break;
        const long n = platform::receive_socket(socket, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
        const std::size_t head_end = request.find("\r\n\r\n");
        if (wanted == std::string::npos && head_end != std::string::npos)
            wanted = head_end + 4 + content_length(request.substr(0, head_end));
    }
    return request;
}

// The request is recorded before the answer runs, so requests() shows it even while an Answer
// hangs; a failed accept is skipped.
void RawListener::serve()
{
    while (!stopping_) {
        if (!wait_readable(listen_socket_, -1))
            return;
        const auto socket = static_cast<Socket>(::accept(listen_socket_, nullptr, nullptr));
#ifdef _WIN32
        if (socket == INVALID_SOCKET)
            continue;
#else
        if (static_cast<int>(socket) < 0)
            continue;
#endif
        const std::string request = read_request(socket);
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        answer_(*this, socket, request);
        platform::close_socket(socket, false);
    }
}

} // namespace lorvane::test
