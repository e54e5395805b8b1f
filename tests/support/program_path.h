#pragma once
// The program a test starts as a child process (lorvane_test_runs_program in CMake). Its path is
// compiled into a small source of its own, so the test's other files compile alike in every
// clone and the compiler cache shares them.

namespace lorvane::test {

const char *program_path();

} // namespace lorvane::test
