#pragma once
// Where the kept work list lives by default, and the restore's status text.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "text/text.h"

namespace lorvane {

// $XDG_DATA_HOME/lorvane/worklist.sqlite3, else ~/.local/share/lorvane/worklist.sqlite3 (an
// XDG_DATA_HOME that is not absolute is ignored, as the base directory rules say). Nothing is
// created; nullopt when neither variable gives a folder.
std::optional<std::filesystem::path> default_store_path();

// Creates the folder of `file` (its parents as usual, the folder itself readable by its owner
// only: 0700). False when it cannot be made.
bool make_store_folder(const std::filesystem::path &file);

// The name a damaged file is moved to: "<file>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3", ...
// when that name is taken.
std::filesystem::path damaged_file_name(const std::filesystem::path &file, std::chrono::system_clock::time_point when);

// 已恢复上次的列表：N 条（MM-DD HH:MM）, the time in local time.
Text status_restored(std::size_t rows, std::chrono::system_clock::time_point saved_at);

} // namespace lorvane
