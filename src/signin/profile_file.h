#pragma once
// An INI file read and written with the Windows profile-file semantics, on GBK text:
// - section and key names match without regard to the case of ASCII letters (the bytes of a
//   double-byte character never fold); the first matching section and key win;
// - names and values are read without surrounding spaces and tabs, and a value wrapped in a
//   pair of matching quotes loses them; lines starting with ';' are comments;
// - a missing file, section or key reads as the default;
// - a write replaces the key's line in place, appends the key at the end of its section, or
//   appends the section at the end of the file, keeping every other line as it was; lines end
//   in CR LF.
// Writes go to a temporary file that then replaces the old one, so a failed write never
// damages the file; the file is readable and writable by its owner only.
#include "text/text.h"

#include <filesystem>

namespace lorvane::signin {

Text read_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                         std::string_view default_value = {});

// False when the file could not be written (the old file is then unchanged).
bool write_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view value);

// The same on text already in memory, for callers that hold the file themselves.
Text profile_value(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view default_value = {});
Text with_profile_value(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace lorvane::signin
