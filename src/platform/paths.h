#pragma once
// Paths from and to UTF-8 text. A std::filesystem::path built from a plain std::string takes the
// bytes in the system's narrow encoding, which on Windows is the ANSI code page, not UTF-8;
// these never go through it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::platform {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path &path);

// The name by which a C library that opens files through a `char *` (fopen) reaches the existing
// file `path`: its own bytes on Linux; on Windows, where such names are read in the ANSI code
// page, the path in that code page when every character has its place there, else the file's
// short (8.3) name when the volume keeps one. Nullopt when there is no such name.
std::optional<std::string> narrow_file_name(const std::filesystem::path &path);

// The folder where this user's program data is kept: $XDG_DATA_HOME (when absolute) or
// ~/.local/share; on Windows the local application data folder. Nullopt when neither is known.
std::optional<std::filesystem::path> user_data_folder();

} // namespace lorvane::platform
