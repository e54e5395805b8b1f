// The catalogue service's request parsing end to end: the input is the raw bytes a client sends
// on one connection (request line, headers, body; several requests pipelined), given to the real
// service on loopback, whose routes read the form fields, cookies, ISBNs and escapes. The input
// may write "@SESSION@" for the id of a live captcha session (captcha code 1234), so that the
// sign-in can get past the captcha check.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "fuzz/fuzz_input.h"
#include "service/catalogue_service.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSessionToken = "@SESSION@";
constexpr std::string_view kSessionCookie = "ASPSESSIONID=";
constexpr std::string_view kAcceptedWord = "\xCF\xB5\xCD\xB3"; // 系统: the sign-in was accepted
// A service that neither answers nor closes this long after the client finished sending is stuck.
constexpr int kAnswerLimitMs = 10000;

std::unique_ptr<lorvane::service::CatalogueService> service;
std::string session;
Clock::time_point session_time;

// Keeps libFuzzer's time-out alarm (SIGALRM, every few seconds) away from this thread while it
// talks to the service, so no call here is cut short by EINTR; the service's threads still take
// the alarm, so a real hang is still reported.
class AlarmBlocked {
public:
    AlarmBlocked()
    {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &previous_);
    }
    ~AlarmBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AlarmBlocked(const AlarmBlocked &) = delete;
    AlarmBlocked &operator=(const AlarmBlocked &) = delete;

private:
    sigset_t previous_;
};

// Sends `request`, ends the sending side, and returns everything until the service closes.
std::string exchange(std::string_view request)
{
    const AlarmBlocked quiet;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    lorvane::fuzz::check(fd >= 0, "a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(service->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    lorvane::fuzz::check(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0,
                         "the service accepts a connection");
    std::string received;
    char buffer[16384];
    std::size_t sent = 0;
    // Nothing to send: end the sending side at once, or the service waits out its keep-alive.
    if (request.empty())
        ::shutdown(fd, SHUT_WR);
    bool reading = true;
    while (reading) {
        pollfd wait{fd, POLLIN, 0};
        if (sent < request.size())
            wait.events |= POLLOUT;
        const int ready = ::poll(&wait, 1, kAnswerLimitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        lorvane::fuzz::check(ready > 0, "the service answers or closes the connection in time");
        if ((wait.revents & POLLOUT) != 0) {
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                sent = request.size(); // the service closed early: read what it said
            } else {
                sent += static_cast<std::size_t>(n);
            }
            if (sent == request.size())
                ::shutdown(fd, SHUT_WR);
        }
        if ((wait.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                reading = false;
            else
                received.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return received;
}

// A fresh captcha session (the service remembers code 1234 for it).
void renew_session()
{
    const std::string reply = exchange("GET /ccadmin/safecode.asp? HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Connection: close\r\n\r\n");
    const std::size_t at = reply.find(kSessionCookie);
    lorvane::fuzz::check(at != std::string::npos, "the captcha sets a session cookie");
    const std::size_t begin = at + kSessionCookie.size();
    session = reply.substr(begin, reply.find(';', begin) - begin);
    session_time = Clock::now();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lorvane::service::ServiceOptions options;
    options.fixed_captcha = "1234";
    options.random_seed = 2709;
    service = std::make_unique<lorvane::service::CatalogueService>(std::move(options));
    if (!service->start()) {
        std::fprintf(stderr, "the catalogue service did not start: %s\n", service->error().c_str());
        std::abort();
    }
    renew_session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Sessions live 20 minutes after their picture; take a new one well before.
    if (Clock::now() - session_time > std::chrono::minutes(5))
        renew_session();
    std::string request(reinterpret_cast<const char *>(data), size);
    bool uses_session = false;
    for (std::size_t at = request.find(kSessionToken); at != std::string::npos;
         at = request.find(kSessionToken, at + session.size())) {
        request.replace(at, kSessionToken.size(), session);
        uses_session = true;
    }
    const std::string reply = exchange(request);
    // An accepted sign-in uses up its captcha session.
    if (uses_session && reply.find(kAcceptedWord) != std::string::npos)
        renew_session();
    return 0;
}
