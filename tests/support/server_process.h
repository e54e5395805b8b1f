#pragma once
// A server program that a test runs on a loopback port (Linux only; see target_servers.h).
//
// The program runs in a process group of its own, which stop() kills whole (a server that forks
// per connection takes its sessions with it), and the kernel kills it when the thread that
// started it ends (PR_SET_PDEATHSIG), so that a test program that crashes or is killed leaves no
// server behind: start servers on the thread that outlives them (the test's own thread).
#include <filesystem>
#include <string>
#include <vector>

namespace lorvane::test {

class ServerProcess final {
public:
    // `command` (the program's absolute path first) gets the listener "tcp:127.0.0.1:PORT" as
    // its last argument; it runs in `folder`, its output appended to `log`.
    ServerProcess(std::vector<std::string> command, std::filesystem::path folder, std::filesystem::path log);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts the program listening on `port` and returns once the port accepts connections;
    // false when the program ended first (the port taken, a bad configuration: the log says).
    // Throws std::runtime_error when it neither ends nor accepts within 10 s.
    bool start(int port);
    // Kills the program and every process of its group, and waits for the program's end.
    void stop();
    // Started and not stopped since (a server that ended by itself is not noticed).
    bool running() const { return pid_ > 0; }
    std::string log_text() const;

private:
    std::vector<std::string> command_;
    std::filesystem::path folder_;
    std::filesystem::path log_;
    int pid_ = -1;
};

// Starts `process` on a free loopback port, taking another when a chosen one was taken between
// the choice and the program's bind; returns the port. Throws std::runtime_error (with the log)
// when the program does not start.
int start_on_free_port(ServerProcess &process);

// Starts `process` again on `port`, which its last run (just stopped) held: the processes of
// that run may still be releasing it, so a refused bind is tried again for a few seconds.
void start_again(ServerProcess &process, int port);

// Runs `command` in `folder` to its end, its output appended to `log`; the exit status, or -1
// when it did not end normally.
int run_to_end(const std::vector<std::string> &command, const std::filesystem::path &folder,
               const std::filesystem::path &log);

// Whether something accepts TCP connections on 127.0.0.1:`port` now.
bool accepts_connections(int port);

} // namespace lorvane::test
