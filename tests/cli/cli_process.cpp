/*
 * Runs a program as a child process with its standard output and standard error each sent into a
 * pipe, gathers both into a ProcessResult, and kills the child once the time limit passes. On
 * Windows it builds one quoted command line, reads the two pipes on two threads while the main
 * thread waits on the process, and terminates the process on timeout. Elsewhere it spawns with
 * posix_spawn, reads both pipes in one poll loop against a steady-clock deadline, and sends
 * SIGKILL if that deadline passed. exit_status stays -1 when the child could not be started or
 * outran the limit; on POSIX it also stays -1 when a signal ended the child.
 */
#include "cli_process.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, handed to posix_spawn so the child inherits variables set with setenv,
// such as SOURCE_DATE_EPOCH in the sheet tests.
extern char **environ;
#endif

namespace lorvane::test {

#ifdef _WIN32
namespace {

std::wstring wide(const std::string &utf8)
{
    // MultiByteToWideChar fails on a zero length, so empty input returns here.
    if (utf8.empty())
        return {};
    // Each UTF-8 byte yields at most one UTF-16 unit, so utf8.size() units are always enough.
    std::wstring text(utf8.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                           static_cast<int>(text.size()));
    // A failed conversion returns 0, which leaves an empty string.
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before a
// quote doubled.
void append_argument(std::wstring &line, const std::wstring &argument)
{
    if (!line.empty())
        line += L' ';
    line += L'"';
    // A run of backslashes is held back until the next character shows whether it stands before a
    // quote.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the run is doubled and one more backslash escapes the quote, so a\"b
        // becomes a\\\"b; before any other character the backslashes stay as they are.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// Appends everything read until ReadFile fails or returns no bytes, which happens once every write
// end of the pipe is closed.
void drain(HANDLE pipe, std::string &sink)
{
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0)
        sink.append(chunk, got);
}

} // namespace

ProcessResult run_process(const std::string &executable, const std::vector<std::string> &arguments,
                          const std::string &folder, int timeout_seconds)
{
    ProcessResult result;
    // Inheritable handles let the child receive the write ends through STARTF_USESTDHANDLES.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inherit, 0))
        return result;
    // If the second pipe fails, the first is closed so no handle leaks.
    if (!CreatePipe(&err_read, &err_write, &inherit, 0)) {
        CloseHandle(out_read);
        CloseHandle(out_write);
        return result;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    std::wstring line;
    // The executable leads the command line, quoted like every argument.
    append_argument(line, wide(executable));
    for (const std::string &argument : arguments)
        append_argument(line, wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The child gets no standard input.
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    PROCESS_INFORMATION process{};
    const std::wstring program = wide(executable);
    const std::wstring directory = wide(folder);
    // Inheritance is on so the write ends reach the child, a null environment passes the parent's,
    // and folder becomes the working folder.
    const bool spawned = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        directory.c_str(), &startup, &process) != 0;
    // The parent's write ends must close whether or not the spawn worked; otherwise ReadFile never
    // sees the end and the reader threads never finish.
    CloseHandle(out_write);
    CloseHandle(err_write);
    // Each pipe has its own reader, so a child filling one pipe never blocks while the other is
    // read.
    std::thread out_reader([&] { drain(out_read, result.out); });
    std::thread err_reader([&] { drain(err_read, result.err); });
    bool timed_out = false;
    if (spawned) {
        // The limit is given in milliseconds, so 120 s becomes 120000; any result other than
        // WAIT_OBJECT_0 counts as a timeout.
        timed_out = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_seconds) * 1000) != WAIT_OBJECT_0;
        if (timed_out) {
            TerminateProcess(process.hProcess, 1);
            // Waits until the termination has completed before joining the readers.
            WaitForSingleObject(process.hProcess, INFINITE);
        }
    }
    out_reader.join();
    err_reader.join();
    CloseHandle(out_read);
    CloseHandle(err_read);
    // A failed spawn has no process handles to close.
    if (!spawned)
        return result;
    DWORD status = 0;
    // After a timeout exit_status keeps -1 rather than the code 1 passed to TerminateProcess.
    if (!timed_out && GetExitCodeProcess(process.hProcess, &status))
        result.exit_status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}
#else
ProcessResult run_process(const std::string &executable, const std::vector<std::string> &arguments,
                          const std::string &folder, int timeout_seconds)
{
    ProcessResult result;
    int out[2];
    int err[2];
    // O_CLOEXEC keeps all four pipe descriptors out of the child; dup2 in the file actions gives
    // it fresh copies as descriptors 1 and 2 without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is left as the parent's.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Sets the child's working folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The strings are copied so argv can hold non-const char pointers; all must outlive
    // posix_spawn.
    std::vector<std::string> all = {executable};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is used as the path, with no PATH search.
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    // After the spawn the parent closes its write ends, so each pipe reaches end of file once the
    // child's side closes.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    // The deadline counts from the spawn; with timeout 3 the loop polls for at most about 3000 ms
    // in all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    bool timed_out = false;
    // Reads until both pipes reach end of file or the deadline passes. The deadline covers only
    // this reading: once both pipes close, waitpid below waits for the exit with no limit.
    while (spawned && open_pipes > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        // A poll failure ends the reading without counting as a timeout.
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // Hang-up and error count as readable, so the read below returns 0 or -1 and the pipe
            // gets closed; entries with fd -1 are skipped here and ignored by poll.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[4096];
            // At most 4096 bytes per pipe per wakeup; the rest is read on later polls.
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                // End of file or a read error closes the pipe and takes it out of the poll.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    // Closes whatever a timeout or poll failure left open.
    for (pollfd &fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    if (!spawned)
        return result;
    // waitpid then reaps the child in either case.
    if (timed_out)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit sets exit_status; a kill or any other signal keeps -1.
    if (!timed_out && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    return result;
}

#endif

} // namespace lorvane::test
