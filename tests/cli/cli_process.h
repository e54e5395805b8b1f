#pragma once
// lorvane-cli run as a child process: its exit status and everything it wrote.
#include <string>
#include <vector>

namespace lorvane::test {

struct ProcessResult {
    int exit_status = -1; // -1: it did not end normally (or not within the time limit)
    std::string out;
    std::string err;
};

// Runs the program at `executable` with `arguments` in `folder`, its output captured through
// pipes (so it sees no terminal). Killed after `timeout_seconds`.
ProcessResult run_process(const std::string &executable, const std::vector<std::string> &arguments,
                          const std::string &folder, int timeout_seconds = 120);

} // namespace lorvane::test
