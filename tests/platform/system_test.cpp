/*
 * Tests the platform layer's process-level helpers: the single-instance lock, local time under a
 * TZ rule, terminal detection, per-thread priority, process liveness, held stop requests and UTF-8
 * command-line arguments. On POSIX several tests fork a child and judge it only by its exit
 * status, so a failure inside the child shows up as a wrong status rather than as a gtest failure.
 * Tests that change state shared by the whole process (TZ, thread priority, signal handling) keep
 * the change inside a scope, a worker thread or a child, and then check that the rest of the
 * process is as before.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/arguments.h"
#include "platform/instance_lock.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "platform/thread_priority.h"
#include "support/environment.h"
#include "support/test_paths.h"

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// The exit status of a child that runs `body`.
template <typename Body>
int in_child(Body &&body)
{
    // The child runs body and leaves through _exit, which skips atexit handlers and stdio
    // flushing, so the parent's buffered output and test state are not flushed or torn down a
    // second time.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, for example a crash, gives -1, which no test expects, so it fails
    // the comparison.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// name becomes the test's suffix through the instantiation's name generator; file_name is UTF-8
// text.
struct LockCase {
    const char *name;
    std::string file_name;
};

class InstanceLocks : public testing::TestWithParam<LockCase> {};

TEST_P(InstanceLocks, HeldTwiceTheSecondIsRefusedUntilTheFirstGoes)
{
    test::TemporaryFolder folder;
    // The parameter is UTF-8, so it becomes a path through path_from_utf8 instead of being passed
    // as narrow bytes.
    const fs::path file = folder.path() / path_from_utf8(GetParam().file_name);
    InstanceLock::Result result{};
    std::unique_ptr<InstanceLock> first = InstanceLock::acquire(file, result);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Acquired);
#ifndef _WIN32
    // Masking with perms::all drops everything but the permission bits, so the check is exactly
    // owner read and write (0600).
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif

    // In this process (a second window of the same program) and in another one (POSIX: a
    // forked child; Windows has no fork, and the named object is the system's, per session).
    EXPECT_EQ(InstanceLock::acquire(file, result), nullptr);
    // Refusal inside the holding process matters as well: a second window of the same program must
    // see the lock as taken.
    EXPECT_EQ(result, InstanceLock::Result::HeldByAnother);
#ifndef _WIN32
    // The child exits 0 only if it is refused with HeldByAnother; any other outcome, a crash
    // included, fails the comparison.
    EXPECT_EQ(in_child([&file] {
                  InstanceLock::Result seen{};
                  return InstanceLock::acquire(file, seen) == nullptr && seen == InstanceLock::Result::HeldByAnother
                             ? 0
                             : 1;
              }),
              0);
#endif

    // Destroying the first holder is what frees the lock; the returned pointer in the next acquire
    // is a temporary, so that holder is dropped again at the end of the statement.
    first.reset();
    EXPECT_NE(InstanceLock::acquire(file, result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Acquired);
}

// gtest names must be identifiers and the file names are not, so each case is named by its name
// field.
INSTANTIATE_TEST_SUITE_P(Cases, InstanceLocks,
                         testing::Values(LockCase{"ascii", "lorvane.lock"},
                                         LockCase{"chinese", "\xE5\x9B\xBE\xE4\xB9\xA6.lock"}), // 图书.lock
                         [](const testing::TestParamInfo<LockCase> &c) { return std::string(c.param.name); });

TEST(InstanceLockFailures, AFolderThatIsNotThereGivesNoLockButSaysSo)
{
    test::TemporaryFolder folder;
    InstanceLock::Result result{};
#ifdef _WIN32
    // Windows' lock is a named kernel object: it needs no file, so a missing folder is no hindrance.
    EXPECT_NE(InstanceLock::acquire(folder / "missing" / "x.lock", result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Acquired);
#else
    // On POSIX the lock needs its file, so a missing parent folder gives no lock and the
    // Unavailable result, which is distinct from HeldByAnother.
    EXPECT_EQ(InstanceLock::acquire(folder / "missing" / "x.lock", result), nullptr);
    EXPECT_EQ(result, InstanceLock::Result::Unavailable);
#endif
}

TEST(InstanceLockFailures, ADeadHolderLeavesTheLockFree)
{
#ifdef _WIN32
    // Windows frees a dead holder's named object itself; the test needs fork.
    GTEST_SKIP() << "needs fork";
#else
    test::TemporaryFolder folder;
    const fs::path file = folder / "x.lock";
    // The child takes the lock and ends without letting it go.
    EXPECT_EQ(in_child([&file] {
                  InstanceLock::Result seen{};
                  // release() takes ownership out of the unique_ptr so its destructor never runs;
                  // the child then exits still holding the lock, and the parent's acquire shows
                  // that the lock ended with the process.
                  return InstanceLock::acquire(file, seen).release() ? 0 : 1;
              }),
              0);
    InstanceLock::Result result{};
    EXPECT_NE(InstanceLock::acquire(file, result), nullptr);
#endif
}

// 2026-12-31 23:59:58 UTC as seconds since 1970.
constexpr std::time_t kLastSecondsOf2026Utc = 1798761598;

// offset_hours is local minus UTC: 8 for UTC+8 and -5 for the eastern rule, whose standard time
// applies at the instant checked.
struct TimeCase {
    const char *name;
    const char *zone;  // TZ rule (no time zone files needed; Windows' C library reads the same)
    long offset_hours; // local time minus UTC
};

// tzset makes the C library read TZ again; it runs once under the case's rule and once after
// ScopedEnvironment restores the old value, so later tests see the process's own zone.
void read_time_zone()
{
#ifdef _WIN32
    _tzset();
#else
    ::tzset();
#endif
}

#ifdef _WIN32
// Windows' C library takes no switching rule after the zone names.
constexpr const char *kEasternZone = "EST5EDT";
#else
// The rule names its switch days, so the instant checked falls in standard time without any zone
// database.
constexpr const char *kEasternZone = "EST5EDT,M3.2.0,M11.1.0";
#endif

class LocalTime : public testing::TestWithParam<TimeCase> {};

TEST_P(LocalTime, TwoSecondsBeforeTheNewYearIsStillTheOldYear)
{
    const TimeCase &c = GetParam();
    std::tm local{};
    std::tm next{};
    {
        const test::ScopedEnvironment zone("TZ", std::string(c.zone));
        read_time_zone();
        // Subtracting the offset picks the instant at which the local clock shows the wall time
        // the constant shows in UTC: for CST-8, 1798761598 - 8 * 3600 = 1798732798; for the
        // eastern case, 18000 seconds are added.
        local = local_time(kLastSecondsOf2026Utc - c.offset_hours * 3600);
        next = local_time(kLastSecondsOf2026Utc - c.offset_hours * 3600 + 2);
    }
    read_time_zone();
    EXPECT_EQ(local.tm_year + 1900, 2026);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 23);
    EXPECT_EQ(local.tm_min, 59);
    EXPECT_EQ(local.tm_sec, 58);
    // tm_yday counts from 0, so 364 is the last day of a 365-day year.
    EXPECT_EQ(local.tm_yday, 364);
    EXPECT_EQ(next.tm_year + 1900, 2027);
    EXPECT_EQ(next.tm_mon, 0);
    EXPECT_EQ(next.tm_mday, 1);
    EXPECT_EQ(next.tm_hour, 0);
    EXPECT_EQ(next.tm_sec, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalTime,
                         testing::Values(TimeCase{"utc", "UTC0", 0}, TimeCase{"beijing", "CST-8", 8},
                                         TimeCase{"west_of_greenwich", kEasternZone, -5}),
                         [](const testing::TestParamInfo<TimeCase> &c) { return std::string(c.param.name); });

TEST(Terminal, AFileIsNoTerminalAndAPseudoTerminalIs)
{
    test::TemporaryFolder folder;
    std::FILE *file = std::fopen((folder / "out.txt").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(is_terminal(file));
    std::fclose(file);
    // A null stream must be reported as no terminal rather than being used.
    EXPECT_FALSE(is_terminal(nullptr));
#ifdef _WIN32
    GTEST_SKIP() << "a console to check against needs a real Windows console";
#else

    // O_NOCTTY keeps the new pseudo-terminal from becoming the test's controlling terminal;
    // grantpt and unlockpt must succeed before the slave named by ptsname can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::FILE *terminal = std::fopen(::ptsname(master), "w");
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(is_terminal(terminal));
    std::fclose(terminal);
    ::close(master);
#endif
}

#ifdef _WIN32
// A request of 10 must give below normal and 15 must give lowest; the main thread's level
// afterwards shows that only the worker changed.
TEST(ThreadPriority, LowersOnlyTheCallingThreadToTheLevelsBelowNormal)
{
    // Windows has levels, not nice values: below normal for the lookups, lowest deeper down.
    const int before = GetThreadPriority(GetCurrentThread());
    int lowered = 0;
    int deeper = 0;
    std::thread worker([&] {
        lower_this_thread_priority(10);
        lowered = GetThreadPriority(GetCurrentThread());
        lower_this_thread_priority(15);
        deeper = GetThreadPriority(GetCurrentThread());
    });
    worker.join();
    EXPECT_EQ(lowered, THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(deeper, THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before);
}
#else
int nice_of_this_thread()
{
    // On Linux, getpriority with PRIO_PROCESS and a thread id reads that one thread's nice value,
    // which is what makes a per-thread check possible.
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
    // From a starting nice value of 0 the first call gives 5; a request of 40 can only reach 19,
    // and a thread already near the cap stops at min(19, before + 5).
    EXPECT_EQ(lowered, std::min(19, before + 5));
    EXPECT_EQ(capped, 19);
    EXPECT_EQ(nice_of_this_thread(), before);
}
#endif

TEST(Processes, ThisOneRunsAndAReapedChildDoesNot)
{
#ifdef _WIN32
    EXPECT_EQ(current_process_id(), static_cast<long>(GetCurrentProcessId()));
    EXPECT_TRUE(process_is_running(current_process_id()));
    EXPECT_FALSE(process_is_running(0));
    EXPECT_FALSE(process_is_running(-1));
#else
    EXPECT_EQ(current_process_id(), static_cast<long>(::getpid()));
    EXPECT_TRUE(process_is_running(current_process_id()));
    // pid 1 exists on any running POSIX system, so it must be reported as running even though it
    // is not this process's child.
    EXPECT_TRUE(process_is_running(1));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // After waitpid has reaped the child, its pid names no process, so the liveness check must
    // report it gone.
    EXPECT_FALSE(process_is_running(child));
    EXPECT_FALSE(process_is_running(0));
    EXPECT_FALSE(process_is_running(-1));
#endif
}

TEST(StopRequests, ATerminationRequestEndsTheWaitInsteadOfTheProcess)
{
#ifdef _WIN32
    GTEST_SKIP() << "console control events need a real Windows console";
#else
    // The pipe makes the parent wait until the child holds its stop requests; a SIGTERM sent
    // earlier would end the child with the default action.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        hold_stop_requests();
        std::thread other([] {}); // a thread started after inherits the held requests
        other.join();
        const char byte = 1;
        // Exit status 2 marks a failed write, so it can be told apart from the 7 that means the
        // wait returned.
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        // The child reaches _exit(7) only if this wait returns on SIGTERM; had the signal ended
        // the process, WIFEXITED would be false.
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
#endif
}

TEST(CommandLine, ArgumentsAreTheUtf8TextTyped)
{
    std::string program = "lorvane-cli";
    std::string file = "\xE4\xB9\xA6\xE7\x9B\xAE.txt"; // 书目.txt
    std::string empty;
    // argv ends in a null pointer, and the empty argument checks that an empty string comes
    // through as an argument of its own.
    char *argv[] = {program.data(), file.data(), empty.data(), nullptr};
#ifdef _WIN32
    // Windows reads the process's own UTF-16 command line, never the ANSI argv.
    const std::vector<std::string> arguments = command_line_arguments(3, argv);
    ASSERT_FALSE(arguments.empty());
    // The argv passed in is ignored here, so the check is only that the first argument names this
    // test program.
    EXPECT_NE(arguments[0].find("platform_system_test"), std::string::npos) << arguments[0];
#else
    EXPECT_EQ(command_line_arguments(3, argv), (std::vector<std::string>{program, file, empty}));
    // An argc of 0 yields no arguments even though argv holds entries.
    EXPECT_TRUE(command_line_arguments(0, argv).empty());
#endif
}

} // namespace
} // namespace lorvane::platform
