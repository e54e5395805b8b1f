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
#include <span>
#include <vector>

namespace lorvane::signin {

Text read_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                         std::string_view default_value = {});

// False when the file could not be written (the old file is then unchanged).
bool write_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view value);

// One "key=value" line of a section, as read (trimmed, unquoted) or to be written.
struct ProfileEntry {
    Text key;
    Text value;
    friend bool operator==(const ProfileEntry &, const ProfileEntry &) = default;
};

// The names of the file's sections in file order, each once (a later section of the same name,
// ignoring case, can never be read).
std::vector<Text> read_profile_section_names(const std::filesystem::path &file);
// Every key of the section with its value, in file order (comments left out).
std::vector<ProfileEntry> read_profile_section(const std::filesystem::path &file, std::string_view section);
// Replaces the whole section (every key in it) with "[name]" and `entries`, where it stands, so
// a section can be renamed without moving; appends it when the file has none. `name` is usually
// `section`.
bool write_profile_section(const std::filesystem::path &file, std::string_view section, std::string_view name,
                           std::span<const ProfileEntry> entries);
// Removes the section, its header and every line up to the next section; true when the file
// has no such section (any more).
bool delete_profile_section(const std::filesystem::path &file, std::string_view section);

// The same on text already in memory, for callers that hold the file themselves.
Text profile_value(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view default_value = {});
Text with_profile_value(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value);
std::vector<Text> profile_section_names(std::string_view content);
std::vector<ProfileEntry> profile_section(std::string_view content, std::string_view section);
Text with_profile_section(std::string_view content, std::string_view section, std::string_view name,
                          std::span<const ProfileEntry> entries);
Text without_profile_section(std::string_view content, std::string_view section);

} // namespace lorvane::signin
