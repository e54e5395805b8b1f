/*
 * Runs server programs as child processes on Linux. launch forks and execs a program;
 * ServerProcess::start polls until the port accepts connections or the child ends; stop kills the
 * child's whole process group and reaps the child. start_on_free_port and start_again retry start
 * on a new port or on the same port, and run_to_end runs a program such as an indexer to its exit
 * status. A ServerProcess holds one child at a time, because start stops the previous one first.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/test_paths.h"

namespace lorvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// Forks and executes `command` in `folder` with its output appended to `log`, in a process
// group of its own and killed when the calling thread ends. -1 when no process was made.
pid_t launch(std::vector<std::string> command, const std::filesystem::path &folder, const std::filesystem::path &log)
{
    // Everything the child needs is made before the fork: the test program may run threads,
    // and between fork and exec the child calls only async-signal-safe functions.
    std::vector<char *> argv;
    // Each pointer points into command, which this frame keeps alive until exec replaces the
    // child.
    for (std::string &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string folder_text = folder.string();
    const std::string log_text = log.string();
    // Read before the fork so the child can later tell whether its parent is still the one that
    // forked it.
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    // In the parent, pid is the child's id, or -1 when fork failed; only the child goes on.
    if (pid != 0)
        return pid;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) // the parent ended before the line above took effect
        ::_exit(127);
    // The child inherits the forking thread's signal mask, so it is cleared, so that the server
    // gets signals the test program had blocked.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = ::open("/dev/null", O_RDONLY);
    // O_APPEND lets several runs share one log (the indexer and then the server); 0600 applies
    // only when the file is created.
    const int out = ::open(log_text.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Every failure before exec exits with 127, which run_to_end returns as a non-zero status and
    // start sees as an early end.
    if (in < 0 || out < 0 || ::chdir(folder_text.c_str()) != 0)
        ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int wait_for_end(pid_t pid)
{
    int status = 0;
    // A wait interrupted by a signal is retried; any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A process killed by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("no socket for a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 in the zeroed address lets bind pick a free port, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    if (!bound)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> command, std::filesystem::path folder, std::filesystem::path log)
    : command_(std::move(command)), folder_(std::move(folder)), log_(std::move(log))
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(int port)
{
    // A previous run is stopped first, so the object never holds two children.
    stop();
    std::vector<std::string> command = command_;
    command.push_back("tcp:127.0.0.1:" + std::to_string(port));
    pid_ = launch(std::move(command), folder_, log_);
    if (pid_ < 0)
        throw std::runtime_error("cannot start " + command_.front());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns the pid only after the child has ended; the child is reaped here, so
        // pid_ is cleared and a later stop does nothing.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        // Polled every 2 ms until the deadline.
        if (accepts_connections(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child that neither ended nor listened within 10 s is killed before the throw, so no server
    // outlives the failure.
    stop();
    throw std::runtime_error(command_.front() + " did not accept connections within 10 s:\n" + log_text());
}

void ServerProcess::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGKILL);
    wait_for_end(pid_);
    pid_ = -1;
}

std::string ServerProcess::log_text() const
{
    return read_file_bytes(log_);
}

int start_on_free_port(ServerProcess &process)
{
    // A false from start means the program ended before it listened, which is taken as the port
    // being taken, so each of up to ten attempts picks a new port.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int port = free_loopback_port();
        if (process.start(port))
            return port;
    }
    throw std::runtime_error("the server did not start:\n" + process.log_text());
}

void start_again(ServerProcess &process, int port)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Retried every 20 ms until 5 s have passed; a single start can still throw after its own 10 s
    // wait.
    while (!process.start(port)) {
        if (Clock::now() > deadline)
            throw std::runtime_error("the server did not start again on port " + std::to_string(port) + ":\n" +
                                     process.log_text());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int run_to_end(const std::vector<std::string> &command, const std::filesystem::path &folder,
               const std::filesystem::path &log)
{
    const pid_t pid = launch(command, folder, log);
    return pid < 0 ? -1 : wait_for_end(pid);
}

bool accepts_connections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect, so it either completes or is refused when nothing listens on the port.
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace lorvane::test
