#include <gtest/gtest.h>

#include <csignal>
#include <string>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "platform/socket.h"

namespace lorvane::platform {
namespace {

#ifdef _WIN32
constexpr SocketHandle kNoSocket = INVALID_SOCKET;

// Windows has no socket pairs: two ends of a loopback TCP connection instead.
bool connected_pair(SocketHandle ends[2])
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return false;
    const SocketHandle listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bool ok = ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
              ::listen(listener, 1) == 0 &&
              ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ends[1] = ok ? ::socket(AF_INET, SOCK_STREAM, 0) : kNoSocket;
    ok = ok && ::connect(ends[1], reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ends[0] = ok ? ::accept(listener, nullptr, nullptr) : kNoSocket;
    ::closesocket(listener);
    return ok && ends[0] != kNoSocket;
}

void close_end(SocketHandle end)
{
    ::closesocket(end);
}
#else
constexpr SocketHandle kNoSocket = -1;

bool connected_pair(SocketHandle ends[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0;
}

void close_end(SocketHandle end)
{
    ::close(end);
}
#endif

// A connected pair of stream sockets, closed when the test ends.
class SocketPair : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(connected_pair(ends_)); }
    void TearDown() override
    {
        for (SocketHandle end : ends_)
            if (end != kNoSocket)
                close_end(end);
    }
    void close_peer()
    {
        close_end(ends_[1]);
        ends_[1] = kNoSocket;
    }
    SocketHandle ends_[2] = {kNoSocket, kNoSocket};
};

TEST_F(SocketPair, NothingToReadTimesOutAndWritingIsPossible)
{
    EXPECT_EQ(wait_socket(ends_[0], kSocketReadable, 20), 0u);
    EXPECT_EQ(wait_socket(ends_[0], kSocketWritable, 20), kSocketWritable);
}

TEST_F(SocketPair, SentBytesArriveAndAreRead)
{
    ASSERT_EQ(send_socket(ends_[1], "abc", 3), 3);
    EXPECT_EQ(wait_socket(ends_[0], kSocketReadable, 1000) & kSocketReadable, kSocketReadable);
    char buffer[8] = {};
    EXPECT_EQ(receive_socket(ends_[0], buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

// Without POLLRDHUP a peer that leaves shows as readable with the end of the stream.
TEST_F(SocketPair, APeerThatClosesIsSeenAsTheEndOfTheStream)
{
    close_peer();
    const unsigned events = wait_socket(ends_[0], kSocketReadable, 1000);
    EXPECT_NE(events & (kSocketReadable | kSocketHangUp), 0u);
    char buffer[8];
    EXPECT_EQ(receive_socket(ends_[0], buffer, sizeof buffer), 0);
}

#ifdef _WIN32
TEST_F(SocketPair, SendingToAClosedPeerFails)
{
    // Over TCP the first bytes may still be taken before the peer's reset arrives.
    close_peer();
    long sent = 0;
    for (int attempt = 0; attempt < 100 && sent >= 0; ++attempt) {
        sent = send_socket(ends_[0], "abc", 3);
        if (sent >= 0)
            wait_socket(ends_[0], kSocketReadable, 20);
    }
    EXPECT_EQ(sent, -1);
}
#else
TEST_F(SocketPair, SendingToAClosedPeerFailsWithoutSigpipe)
{
    // With the default action a SIGPIPE would end the test program here.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    close_peer();
    EXPECT_EQ(send_socket(ends_[0], "abc", 3), -1);
    std::signal(SIGPIPE, previous);
}
#endif

TEST(SocketAddress, AnUnconnectedSocketHasNoPeer)
{
    SocketHandle ends[2] = {kNoSocket, kNoSocket};
    ASSERT_TRUE(connected_pair(ends)); // also starts Winsock where it must be started
    close_end(ends[0]);
    close_end(ends[1]);
    const auto fd = static_cast<SocketHandle>(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_NE(fd, kNoSocket);
    std::string address = "x";
    int port = 0;
    socket_address(fd, true, address, port);
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, -1);
    close_end(fd);
}

} // namespace
} // namespace lorvane::platform
