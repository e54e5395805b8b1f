#pragma once
// A path as lorvane-cli's messages show it.
#include <filesystem>
#include <string>

namespace lorvane::cli {

inline std::string shown(const std::filesystem::path &path)
{
    return "'" + path.string() + "'";
}

} // namespace lorvane::cli
