/*
 * Reads an environment variable through the wide-character API and converts its value to UTF-8.
 */
#include <windows.h>

#include "platform/environment.h"

namespace lorvane::platform {

std::optional<std::string> environment_variable(std::string_view name)
{
    // Read as UTF-16 (the ANSI form would lose what the code page cannot hold).
    const std::wstring wide_name(name.begin(), name.end());
    // With no buffer the call returns the size needed including the terminating null, so zero
    // means unset.
    const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    // Not below needed means the value grew between the two calls.
    if (length >= needed)
        return std::nullopt;
    value.resize(length);
    // Avoids converting zero characters, which WideCharToMultiByte refuses.
    if (value.empty())
        return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace lorvane::platform
