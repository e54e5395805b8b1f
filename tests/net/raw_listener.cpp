#include "raw_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace lorvane::test {
namespace {

int listening_socket(int &port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0)
        std::abort();
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits for `socket` to become readable or the wake pipe to fire; false on the latter.
bool wait_readable(int socket, int wake, int milliseconds)
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = poll(fds, 2, milliseconds);
    return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && (fds[1].revents & POLLIN) == 0;
}

std::size_t content_length(const std::string &head)
{
    std::size_t start = 0;
    while (start < head.size()) {
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
            return std::strtoul(line.c_str() + 15, nullptr, 10);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return 0;
}

} // namespace

RawListener::RawListener(Answer answer) : answer_(std::move(answer))
{
    listen_socket_ = listening_socket(port_);
    if (pipe(wake_pipe_) != 0)
        std::abort();
    thread_ = std::thread([this] { serve(); });
}

RawListener::~RawListener()
{
    stopping_ = true;
    const char byte = 1;
    (void)!write(wake_pipe_[1], &byte, 1);
    thread_.join();
    close(listen_socket_);
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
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

void RawListener::send_all(int socket, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

void RawListener::hang(int milliseconds)
{
    pollfd fd{wake_pipe_[0], POLLIN, 0};
    poll(&fd, 1, milliseconds);
}

RawListener::Answer RawListener::reply(std::string response)
{
    return [response = std::move(response)](RawListener &, int socket, const std::string &) {
        send_all(socket, response);
    };
}

RawListener::Answer RawListener::close_at_once()
{
    return [](RawListener &, int, const std::string &) {};
}

int RawListener::closed_port()
{
    int port = 0;
    const int fd = listening_socket(port);
    close(fd);
    return port;
}

std::string RawListener::read_request(int socket)
{
    std::string request;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted) {
        if (!wait_readable(socket, wake_pipe_[0], 10000))
            break;
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
        const std::size_t head_end = request.find("\r\n\r\n");
        if (wanted == std::string::npos && head_end != std::string::npos)
            wanted = head_end + 4 + content_length(request.substr(0, head_end));
    }
    return request;
}

void RawListener::serve()
{
    while (!stopping_) {
        if (!wait_readable(listen_socket_, wake_pipe_[0], -1))
            return;
        const int socket = accept4(listen_socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const std::string request = read_request(socket);
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        answer_(*this, socket, request);
        shutdown(socket, SHUT_RDWR);
        close(socket);
    }
}

} // namespace lorvane::test
