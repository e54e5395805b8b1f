// lorvane-service as a process: its first line, its answers, its exit on SIGTERM and SIGINT.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "service/demo_data.h"
#include "support/program_path.h"
#include "support/test_paths.h"
#include "text/text_between.h"

// Passed to posix_spawn so the service inherits this process's environment.
extern char **environ;

namespace lorvane {
namespace {

// The service started with `arguments`; its standard output is read line by line.
class ServiceProcess {
public:
    // O_CLOEXEC keeps the pipe out of the child except as its stdout, which adddup2 installs. If
    // pipe2 fails, pid_ stays -1, so started() is false.
    explicit ServiceProcess(const std::vector<std::string> &arguments)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The program path serves both as the file posix_spawn runs and as argv[0].
        std::vector<std::string> all = {test::program_path()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        // argv points into the strings of `all`, which must stay alive until posix_spawn returns.
        for (std::string &argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }

    ~ServiceProcess()
    {
        // A test that never waited leaves a live child; it is killed and reaped so no process or
        // zombie outlives the test.
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // The next line of output without its line break; empty at the end or after 20 s.
    std::string read_line()
    {
        for (;;) {
            // A complete line already buffered is returned before reading any more.
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd entry{out_, POLLIN, 0};
            // After 20000 ms without data, or on a poll error, an empty string is returned and the
            // buffer is kept.
            if (::poll(&entry, 1, 20000) <= 0)
                return {};
            char chunk[512];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            // At end of file or on a read error, any unterminated remainder is returned and the
            // buffer emptied.
            if (got <= 0)
                return std::exchange(buffer_, std::string());
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Everything up to the end of the output (or 20 s of silence).
    std::string read_all()
    {
        // Starts with whatever read_line buffered, so no output is lost between the two readers.
        std::string all = std::exchange(buffer_, std::string());
        for (;;) {
            pollfd entry{out_, POLLIN, 0};
            if (::poll(&entry, 1, 20000) <= 0)
                return all;
            char chunk[512];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0)
                return all;
            all.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void send_signal(int signal_number) { ::kill(pid_, signal_number); }

    // The exit code, or -1 when the process did not exit normally.
    int wait_for_exit()
    {
        int status = 0;
        // On waitpid failure, reaped_ stays false, so the destructor still kills and waits.
        if (::waitpid(pid_, &status, 0) != pid_)
            return -1;
        reaped_ = true;
        // Death by a signal also gives -1, so an expected 0 proves the process ran its own exit
        // path.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

int port_of_first_line(const std::string &line)
{
    std::smatch match;
    static const std::regex pattern(R"(^listening on http://127\.0\.0\.1:(\d+)$)");
    return std::regex_match(line, match, pattern) ? std::stoi(match[1].str()) : -1;
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, ServesFromTheAnnouncedPortAndExitsCleanly)
{
    // Port 0 lets the system pick a free port, which the first line announces; a fixed captcha
    // keeps the run repeatable.
    ServiceProcess process({"--port", "0", "--captcha", "1234"});
    ASSERT_TRUE(process.started());
    const std::string first = process.read_line();
    const int port = port_of_first_line(first);
    ASSERT_GT(port, 0) << first;
    EXPECT_EQ(process.read_line(), "demo account: demo / demo");

    httplib::Client client("127.0.0.1", port);
    const auto update = client.Get("/update.asp");
    ASSERT_TRUE(update);
    // The update page reports the default version, which matches the parser's default of "1.3".
    EXPECT_EQ(text_between(update->body, "version=\"", "\""), "1.3");
    const auto lookup =
        client.Get(("/marc_t.asp?t=20241001&lx=2&id=" + service::demo_data().only_in_second[0]).c_str());
    ASSERT_TRUE(lookup);
    EXPECT_EQ(text_between(lookup->body, "<a>", "</a>"), "\xC3\xFC\xD6\xD0"); // 命中

    // SIGTERM and SIGINT must each end the service with exit code 0.
    process.send_signal(GetParam());
    EXPECT_EQ(process.wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT));

TEST(Executable, PrintsSampleIsbnsOfEachCatalogue)
{
    ServiceProcess process({"--port", "0"});
    ASSERT_GT(port_of_first_line(process.read_line()), 0);
    std::string rest;
    // Collects every line until the stop hint, or until an empty line at end of output or after a
    // 20 s timeout.
    for (std::string line = process.read_line(); !line.empty() && line != "stop with Ctrl+C";
         line = process.read_line())
        rest += line + "\n";
    for (const char *expected : {"catalogue 1", "catalogue 2", "catalogue 3", "catalogue 4"})
        EXPECT_NE(rest.find(expected), std::string::npos) << rest;
    EXPECT_NE(rest.find(service::demo_data().only_in_fourth[0]), std::string::npos) << rest;
    EXPECT_NE(rest.find(service::demo_data().in_none[0]), std::string::npos) << rest;
    process.send_signal(SIGTERM);
    EXPECT_EQ(process.wait_for_exit(), 0);
}

TEST(Executable, ServesACatalogueFileByteForByte)
{
    const auto path = test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc");
    const std::string file = test::read_file_bytes(path);
    ServiceProcess process({"--port", "0", "--catalogue", "2=" + path.string()});
    const int port = port_of_first_line(process.read_line());
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // A hyphenated ISBN with a lower-case check letter still finds the record.
    const auto hit = client.Get("/marc_t.asp?t=20241001&lx=2&id=975-19-0787-x");
    ASSERT_TRUE(hit);
    // The page carries the file's first record, bytes 0..918, unchanged.
    EXPECT_EQ(text_between(hit->body, "<marc>", "</marc>"), file.substr(0, 919));
    // The demo books are gone from catalogue 2 and still in catalogue 1.
    const std::string demo = service::demo_data().catalogue[0][0];
    EXPECT_EQ(text_between(client.Get(("/marc_t.asp?t=20241001&lx=2&id=" + demo).c_str())->body, "<a>", "</a>"),
              "\xCE\xB4\xC3\xFC\xD6\xD0"); // 未命中
    EXPECT_EQ(text_between(client.Get(("/marc_t.asp?t=20241001&lx=1&id=" + demo).c_str())->body, "<a>", "</a>"),
              "\xC3\xFC\xD6\xD0"); // 命中
    process.send_signal(SIGTERM);
    EXPECT_EQ(process.wait_for_exit(), 0);
}

struct ExitCase {
    const char *name;
    std::vector<std::string> arguments;
    int exit_code;
};

class ExecutableExit : public ::testing::TestWithParam<ExitCase> {};

// Reading all output before waiting drains the pipe, so the child cannot block on a full pipe and
// never exit.
TEST_P(ExecutableExit, EndsWithoutServing)
{
    ServiceProcess process(GetParam().arguments);
    const std::string output = process.read_all();
    EXPECT_EQ(process.wait_for_exit(), GetParam().exit_code);
    // rfind at position 0 tests for a prefix: the output must not begin with the listening line.
    EXPECT_NE(output.rfind("listening on", 0), 0u);
    // Only the help case exits 0, and it must print the usage text.
    if (GetParam().exit_code == 0) {
        EXPECT_NE(output.find("--catalogue N=FILE"), std::string::npos);
    }
}

// Help exits 0, a malformed command line exits 2, and an unreadable catalogue file exits 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutableExit,
    ::testing::Values(ExitCase{"Help", {"--help"}, 0}, ExitCase{"UnknownOption", {"--nonsense"}, 2},
                      ExitCase{"BadFault", {"--port", "0", "--fault", "boom:1"}, 2},
                      ExitCase{"MissingCatalogueFile", {"--port", "0", "--catalogue", "1=/nonexistent.iso"}, 1}),
    [](const auto &test_case) { return std::string(test_case.param.name); });

TEST(Executable, TakenPortEndsWithAnError)
{
    // The first process holds the port, so a second one told to use it cannot bind and must exit 1
    // without announcing.
    ServiceProcess first({"--port", "0"});
    const int port = port_of_first_line(first.read_line());
    ASSERT_GT(port, 0);
    ServiceProcess second({"--port", std::to_string(port)});
    EXPECT_NE(second.read_all().rfind("listening on", 0), 0u);
    EXPECT_EQ(second.wait_for_exit(), 1);
    first.send_signal(SIGTERM);
    EXPECT_EQ(first.wait_for_exit(), 0);
}

} // namespace
} // namespace lorvane
