#include "platform/paths.h"

#include <windows.h>

namespace lorvane::platform {
namespace {

// `wide` in the ANSI code page; nullopt when a character has no place there (no best-fit
// look-alikes: those would name another file).
std::optional<std::string> in_ansi_code_page(const std::wstring &wide)
{
    if (wide.empty())
        return std::string();
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), narrow.data(), size,
                        nullptr, &lost);
    return lost ? std::nullopt : std::optional<std::string>(std::move(narrow));
}

} // namespace

std::optional<std::string> narrow_file_name(const std::filesystem::path &path)
{
    if (std::optional<std::string> narrow = in_ansi_code_page(path.native()))
        return narrow;
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring short_name(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), short_name.data(), size);
    if (length == 0 || length >= size)
        return std::nullopt;
    short_name.resize(length);
    return in_ansi_code_page(short_name);
}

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
