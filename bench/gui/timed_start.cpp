/*
 * Starts a program as a child process and times how long it takes until the program writes its
 * first-paint note into a FIFO. The same launcher also starts an Xvfb display for such programs.
 * Both callers build the child's environment with environment_with. The launcher prepares every
 * exec argument before it forks. The timer waits in 100 ms polls, and a child that is still
 * running when it returns is killed and reaped.
 */
#include "timed_start.h"

#include "ui/first_paint.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace lorvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into the strings of `texts`, so `texts` must outlive them unchanged; the
// trailing null ends the list, as execve requires.
std::vector<char *> pointers_to(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Forks and executes `command` with `environment`; standard output and error go to `out_fd`
// (closed in this process by the caller), and `keep_fd` (unless -1) stays open in the program.
// The child dies with this thread (PR_SET_PDEATHSIG).
// Everything the child uses is made before the fork: between fork and exec it calls only
// async-signal-safe functions.
int launch(std::vector<std::string> command, std::vector<std::string> environment, int out_fd, int keep_fd)
{
    std::vector<char *> argv = pointers_to(command);
    std::vector<char *> envp = pointers_to(environment);
    // The pid is taken before the fork so the child can tell whether its parent died before
    // PR_SET_PDEATHSIG took effect; if it did, getppid no longer matches and the child exits with
    // 127.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
    // The child's standard input is /dev/null.
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(out_fd, STDERR_FILENO);
    // keep_fd comes from pipe2 with O_CLOEXEC, so its flags are cleared here or exec would close
    // it.
    if (keep_fd >= 0) {
        ::fcntl(keep_fd, F_SETFD, 0); // inherited across exec
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

void kill_and_wait(int pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    // Retries while a signal interrupts the wait, so the killed child is always reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("bench: pipe");
        std::exit(1);
    }
    const int null_out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // With -displayfd, Xvfb writes the display number it chose to fds[1], followed by a newline.
    pid_ = launch({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-dpi", "96",
                   "-nolisten", "tcp"},
                  environment_with({}), null_out, fds[1]);
    ::close(fds[1]);
    ::close(null_out);
    std::string number;
    char c = 0;
    // Reads one byte at a time up to the newline. For example, "99\n" gives ":99". If Xvfb dies
    // first, read sees end of file and `number` stays empty, because this process has already
    // closed its write end.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "bench: Xvfb did not start\n");
        kill_and_wait(pid_);
        std::exit(1);
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    kill_and_wait(pid_);
}

// Copies this process's environment, dropping every variable named in `changes`. It then appends
// each change that has a non-empty value, so an empty value, such as LC_ALL "", removes the
// variable.
std::vector<std::string> environment_with(const std::map<std::string, std::string> &changes)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('=')))) {
            environment.push_back(text);
        }
    }
    for (const auto &[name, value] : changes) {
        if (!value.empty()) {
            environment.push_back(name + "=" + value);
        }
    }
    return environment;
}

double seconds_to_first_paint(const std::vector<std::string> &command, std::vector<std::string> environment,
                              const std::filesystem::path &folder, const std::filesystem::path &log)
{
    const std::filesystem::path fifo = folder / "first-paint";
    std::filesystem::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        std::perror("bench: mkfifo");
        return -1;
    }
    // Opened before the program starts, so that its open for writing never waits.
    const int note = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    environment.push_back(std::string(ui::kFirstPaintNoteVariable) + "=" + fifo.string());

    // The clock starts before the fork, so process creation is part of the time.
    const Clock::time_point start = Clock::now();
    const int pid = launch(command, std::move(environment), out, -1);
    ::close(out);
    double seconds = -1;
    bool ended = false;
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    // Polls the FIFO 100 ms at a time and stops when the note is readable, the child has ended, or
    // 30 s have passed. In the last two cases `seconds` stays at -1.
    while (!ended && Clock::now() < deadline) {
        pollfd waiting{note, POLLIN, 0};
        if (::poll(&waiting, 1, 100) > 0 && (waiting.revents & POLLIN) != 0) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        int status = 0;
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    // A child that has not ended is killed and reaped, including one that painted successfully.
    if (!ended) {
        kill_and_wait(pid);
    }
    ::close(note);
    std::filesystem::remove(fifo);
    return seconds;
}

} // namespace lorvane::bench
