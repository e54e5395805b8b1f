/*
 * Builds the store's default path under the user's data folder and creates its owner-only folder.
 * Also picks a free name for a damaged file and formats the restore message, with both time stamps
 * in local time.
 */
#include "store/store_paths.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "text/gbk_literal.h"

namespace lorvane {
namespace {

std::tm local_time(std::chrono::system_clock::time_point when)
{
    return platform::local_time(std::chrono::system_clock::to_time_t(when));
}

} // namespace

std::optional<std::filesystem::path> default_store_path()
{
    const std::optional<std::filesystem::path> base = platform::user_data_folder();
    if (!base)
        return std::nullopt;
    return *base / "lorvane" / "worklist.sqlite3";
}

bool make_store_folder(const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    // A bare file name lives in the current folder, which already exists.
    if (folder.empty())
        return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    const std::filesystem::path parent = folder.parent_path();
    // Parent folders are made with ordinary permissions, and their errors are ignored. Only the
    // last folder is owner-only, and making it decides the result.
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    return platform::make_owner_only_folder(folder);
}

std::filesystem::path damaged_file_name(const std::filesystem::path &file, std::chrono::system_clock::time_point when)
{
    const std::tm parts = local_time(when);
    // The stamp is 15 characters plus the terminator, well within 32.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    std::filesystem::path base = file;
    base += std::string(".damaged-") + stamp;
    std::filesystem::path name = base;
    std::error_code error;
    // Tries base, then base-2, base-3 and so on. An error from exists counts as a free name and
    // ends the search.
    for (int n = 2; std::filesystem::exists(name, error); ++n) {
        name = base;
        name += "-" + std::to_string(n);
    }
    return name;
}

Text status_restored(std::size_t rows, std::chrono::system_clock::time_point saved_at)
{
    const std::tm parts = local_time(saved_at);
    char when[32];
    // Month and day without the year, then hour and minute.
    std::snprintf(when, sizeof when, "%02d-%02d %02d:%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min);
    // 已恢复上次的列表：N 条（MM-DD HH:MM）
    return "已恢复上次的列表："_gbk + std::to_string(rows) + " 条（"_gbk + when + "）"_gbk;
}

} // namespace lorvane
