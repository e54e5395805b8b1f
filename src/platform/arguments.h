#pragma once
// The program's command line as UTF-8 text. On Windows `argv` is in the ANSI code page, which
// cannot hold every name a user types; the wide command line can.
#include <string>
#include <vector>

namespace lorvane::platform {

// Every argument, the program's own name first (Linux: `argv` as given, which is UTF-8 on any
// current system; Windows: the wide command line split as the C runtime splits it).
std::vector<std::string> command_line_arguments(int argc, char **argv);

} // namespace lorvane::platform
