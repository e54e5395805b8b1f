#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/arguments.h"
#include "platform/instance_lock.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "platform/thread_priority.h"
#include "support/test_paths.h"

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

// The exit status of a child that runs `body`.
template <typename Body>
int in_child(Body &&body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct LockCase {
    const char *name;
    std::string file_name;
};

class InstanceLocks : public testing::TestWithParam<LockCase> {};

TEST_P(InstanceLocks, HeldTwiceTheSecondIsRefusedUntilTheFirstGoes)
{
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / path_from_utf8(GetParam().file_name);
    InstanceLock::Result result{};
    std::unique_ptr<InstanceLock> first = InstanceLock::acquire(file, result);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Acquired);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // In this process (a second window of the same program) and in another one.
    EXPECT_EQ(InstanceLock::acquire(file, result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::HeldByAnother);
    EXPECT_EQ(in_child([&file] {
                  InstanceLock::Result seen{};
                  return InstanceLock::acquire(file, seen) == nullptr && seen == InstanceLock::Result::HeldByAnother
                             ? 0
                             : 1;
              }),
              0);

    first.reset();
    EXPECT_NE(InstanceLock::acquire(file, result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Acquired);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceLocks,
                         testing::Values(LockCase{"ascii", "lorvane.lock"},
                                         LockCase{"chinese", "\xE5\x9B\xBE\xE4\xB9\xA6.lock"}), // 图书.lock
                         [](const testing::TestParamInfo<LockCase> &c) { return std::string(c.param.name); });

TEST(InstanceLockFailures, AFolderThatIsNotThereGivesNoLockButSaysSo)
{
    test::TemporaryFolder folder;
    InstanceLock::Result result{};
    EXPECT_EQ(InstanceLock::acquire(folder / "missing" / "x.lock", result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Unavailable);
}

TEST(InstanceLockFailures, ADeadHolderLeavesTheLockFree)
{
    test::TemporaryFolder folder;
    const fs::path file = folder / "x.lock";
    // The child takes the lock and ends without letting it go.
    EXPECT_EQ(in_child([&file] {
                  InstanceLock::Result seen{};
                  return InstanceLock::acquire(file, seen).release() ? 0 : 1;
              }),
              0);
    InstanceLock::Result result{};
    EXPECT_NE(InstanceLock::acquire(file, result), nullptr);
}

// 2026-12-31 23:59:58 UTC as seconds since 1970.
constexpr std::time_t kLastSecondsOf2026Utc = 1798761598;

struct TimeCase {
    const char *name;
    const char *zone;  // POSIX TZ rule (no time zone files needed)
    long offset_hours; // local time minus UTC
};

class LocalTime : public testing::TestWithParam<TimeCase> {};

TEST_P(LocalTime, TwoSecondsBeforeTheNewYearIsStillTheOldYear)
{
    const TimeCase &c = GetParam();
    const char *saved = std::getenv("TZ");
    const std::string saved_zone = saved ? saved : "";
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    const std::tm local = local_time(kLastSecondsOf2026Utc - c.offset_hours * 3600);
    const std::tm next = local_time(kLastSecondsOf2026Utc - c.offset_hours * 3600 + 2);
    if (saved)
        ::setenv("TZ", saved_zone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(local.tm_year + 1900, 2026);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 23);
    EXPECT_EQ(local.tm_min, 59);
    EXPECT_EQ(local.tm_sec, 58);
    EXPECT_EQ(local.tm_yday, 364);
    EXPECT_EQ(next.tm_year + 1900, 2027);
    EXPECT_EQ(next.tm_mon, 0);
    EXPECT_EQ(next.tm_mday, 1);
    EXPECT_EQ(next.tm_hour, 0);
    EXPECT_EQ(next.tm_sec, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalTime,
                         testing::Values(TimeCase{"utc", "UTC0", 0}, TimeCase{"beijing", "CST-8", 8},
                                         TimeCase{"west_of_greenwich", "EST5EDT,M3.2.0,M11.1.0", -5}),
                         [](const testing::TestParamInfo<TimeCase> &c) { return std::string(c.param.name); });

TEST(Terminal, AFileIsNoTerminalAndAPseudoTerminalIs)
{
    test::TemporaryFolder folder;
    std::FILE *file = std::fopen((folder / "out.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(is_terminal(file));
    std::fclose(file);
    EXPECT_FALSE(is_terminal(nullptr));

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::FILE *terminal = std::fopen(::ptsname(master), "w");
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(is_terminal(terminal));
    std::fclose(terminal);
    ::close(master);
}

int nice_of_this_thread()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

TEST(ThreadPriority, LowersOnlyTheCallingThreadAndStopsAtNineteen)
{
    const int before = nice_of_this_thread();
    int lowered = 0;
    int capped = 0;
    std::thread worker([&] {
        lower_this_thread_priority(5);
        lowered = nice_of_this_thread();
        lower_this_thread_priority(40);
        capped = nice_of_this_thread();
    });
    worker.join();
    EXPECT_EQ(lowered, std::min(19, before + 5));
    EXPECT_EQ(capped, 19);
    EXPECT_EQ(nice_of_this_thread(), before);
}

TEST(Processes, ThisOneRunsAndAReapedChildDoesNot)
{
    EXPECT_EQ(current_process_id(), static_cast<long>(::getpid()));
    EXPECT_TRUE(process_is_running(current_process_id()));
    EXPECT_TRUE(process_is_running(1));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(process_is_running(child));
    EXPECT_FALSE(process_is_running(0));
    EXPECT_FALSE(process_is_running(-1));
}

TEST(StopRequests, ATerminationRequestEndsTheWaitInsteadOfTheProcess)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        hold_stop_requests();
        std::thread other([] {}); // a thread started after inherits the held requests
        other.join();
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        wait_for_stop_request();
        ::_exit(7);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(CommandLine, ArgumentsAreTheUtf8TextTyped)
{
    std::string program = "lorvane-cli";
    std::string file = "\xE4\xB9\xA6\xE7\x9B\xAE.txt"; // 书目.txt
    std::string empty;
    char *argv[] = {program.data(), file.data(), empty.data(), nullptr};
    EXPECT_EQ(command_line_arguments(3, argv), (std::vector<std::string>{program, file, empty}));
    EXPECT_TRUE(command_line_arguments(0, argv).empty());
}

} // namespace
} // namespace lorvane::platform
