#include "platform/paths.h"

#include <windows.h>

namespace lorvane::platform {

std::optional<std::filesystem::path> user_data_folder()
{
    // Read as UTF-16, so that a user name outside the ANSI code page survives.
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, 32768);
    if (length == 0 || length >= 32768)
        return std::nullopt;
    const std::filesystem::path folder(std::wstring(buffer, length));
    if (!folder.is_absolute())
        return std::nullopt;
    return folder;
}

} // namespace lorvane::platform
