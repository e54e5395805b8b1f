#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/socket.h"

namespace lorvane::platform {
namespace {

// A connected pair of stream sockets, closed when the test ends.
class SocketPair : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
    void TearDown() override
    {
        for (int end : ends_)
            if (end >= 0)
                ::close(end);
    }
    void close_peer()
    {
        ::close(ends_[1]);
        ends_[1] = -1;
    }
    int ends_[2] = {-1, -1};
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

TEST_F(SocketPair, SendingToAClosedPeerFailsWithoutSigpipe)
{
    // With the default action a SIGPIPE would end the test program here.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    close_peer();
    EXPECT_EQ(send_socket(ends_[0], "abc", 3), -1);
    std::signal(SIGPIPE, previous);
}

TEST(SocketAddress, AnUnconnectedSocketHasNoPeer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    std::string address = "x";
    int port = 0;
    socket_address(fd, true, address, port);
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, -1);
    ::close(fd);
}

} // namespace
} // namespace lorvane::platform
