/*
 * Copies argv unchanged, the program's name first.
 */
#include "platform/arguments.h"

namespace lorvane::platform {

std::vector<std::string> command_line_arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace lorvane::platform
