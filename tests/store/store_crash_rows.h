#pragma once
// The rows the crash test's child writes, known to both sides.
#include <cstddef>
#include <string>

#include "text/text.h"

namespace lorvane::test {

inline constexpr std::size_t kCrashRows = 3000;
inline constexpr std::size_t kImportRows = 400'000;
// The exit code of a child killed on Windows (TerminateProcess); elsewhere it is SIGKILL.
inline constexpr unsigned kKilledExitCode = 137;

inline Text crash_rows_import()
{
    Text lines;
    for (std::size_t i = 0; i < kCrashRows; ++i)
        lines += "97875" + std::to_string(4000000 + i) + "\r\n";
    return lines;
}

// A large import: the rows "import" mode puts into the list in one step.
inline Text import_lines()
{
    Text lines;
    lines.reserve(kImportRows * 15);
    for (std::size_t i = 0; i < kImportRows; ++i)
        lines += "97871" + std::to_string(10000000 + i) + "\r\n";
    return lines;
}

inline Text crash_record(std::size_t row, std::size_t round)
{
    return "\x1F"
           "arow " +
           std::to_string(row) + " round " + std::to_string(round) + "\x1E\x1D";
}

} // namespace lorvane::test
