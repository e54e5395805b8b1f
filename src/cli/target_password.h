#pragma once
// The password of lorvane-cli's targets: the first line of the file --target-password-file
// names, never an argument (every user of the machine can read a process's arguments). The
// password goes to the targets and nowhere else: no message, no output file holds it.
#include <filesystem>
#include <optional>
#include <string>

namespace lorvane::cli {

// The first line of the file at `path` without its line end (LF or CR LF); nullopt when the file
// cannot be read.
std::optional<std::string> read_target_password(const std::filesystem::path &path);

} // namespace lorvane::cli
