/*
 * Reads paths and the user's data folder on POSIX, where a path's native form is already the bytes
 * fopen takes.
 */
#include "platform/paths.h"

#include <cstdlib>

namespace lorvane::platform {

std::optional<std::string> narrow_file_name(const std::filesystem::path &path)
{
    return path.native();
}

std::optional<std::filesystem::path> user_data_folder()
{
    const char *data_home = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored: a value of "data" falls through to
    // $HOME/.local/share.
    if (data_home && *data_home && std::filesystem::path(data_home).is_absolute())
        return std::filesystem::path(data_home);
    const char *home = std::getenv("HOME");
    if (!home || !*home)
        return std::nullopt;
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace lorvane::platform
