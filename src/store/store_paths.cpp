#include "store/store_paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace lorvane {
namespace {

std::tm local_time(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

} // namespace

std::optional<std::filesystem::path> default_store_path()
{
    std::filesystem::path base;
    const char *data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home && std::filesystem::path(data_home).is_absolute()) {
        base = data_home;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || !*home)
            return std::nullopt;
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "lorvane" / "worklist.sqlite3";
}

bool make_store_folder(const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    // mkdir with the mode, so the folder is never open to others even for a moment.
    if (::mkdir(folder.c_str(), 0700) != 0 && !std::filesystem::is_directory(folder, error))
        return false;
    return true;
}

std::filesystem::path damaged_file_name(const std::filesystem::path &file, std::chrono::system_clock::time_point when)
{
    const std::tm parts = local_time(when);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path name = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(name, error); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

Text status_restored(std::size_t rows, std::chrono::system_clock::time_point saved_at)
{
    const std::tm parts = local_time(saved_at);
    char when[32];
    std::snprintf(when, sizeof when, "%02d-%02d %02d:%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min);
    // 已恢复上次的列表：N 条（MM-DD HH:MM）
    return "\xD2\xD1\xBB\xD6\xB8\xB4\xC9\xCF\xB4\xCE\xB5\xC4\xC1\xD0\xB1\xED\xA3\xBA" + std::to_string(rows) +
           " \xCC\xF5\xA3\xA8" + when + "\xA3\xA9";
}

} // namespace lorvane
