/*
 * Rebuilds the argument list from the wide command line and converts each argument to UTF-8. argv
 * serves only when the wide line cannot be split.
 */
#include "platform/arguments.h"

#include <windows.h>
// Needs windows.h first.
#include <shellapi.h>

namespace lorvane::platform {
namespace {

std::string utf8_of(const wchar_t *wide)
{
    // With a length of -1 the size includes the terminating zero, so a size of 1 or less means an
    // empty argument or a failed conversion.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating zero
    return utf8;
}

} // namespace

std::vector<std::string> command_line_arguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide line cannot be split, the ANSI argv is used as it stands.
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8_of(wide[i]));
    // CommandLineToArgvW returns the array as one block, which LocalFree releases.
    LocalFree(wide);
    return arguments;
}

} // namespace lorvane::platform
