/*
 * Ties the settings file to one path and forwards each read and write to the profile-file
 * functions. It creates the folder before writes and narrows the file's permissions on request;
 * reads and erase_section create nothing.
 */
#include "signin/settings_file.h"

#include "platform/paths.h"
#include "signin/profile_file.h"

#include <QDir>
#include <QStandardPaths>

#include <system_error>

namespace lorvane::signin {
namespace {

constexpr auto kOwnerOnlyFolder = std::filesystem::perms::owner_all;
constexpr auto kOwnerOnlyFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// An existing folder is accepted with its permissions untouched. When create_directories creates
// nothing (an error, or the folder appeared meanwhile), the folder is checked again. Only the
// deepest folder is made owner-only, and a failed permission change still returns true.
bool ensure_folder(const std::filesystem::path &folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    if (!std::filesystem::create_directories(folder, error)) {
        return std::filesystem::is_directory(folder, error);
    }
    std::filesystem::permissions(folder, kOwnerOnlyFolder, error);
    return true;
}

} // namespace

std::filesystem::path SettingsFile::default_path()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const std::filesystem::path folder = platform::path_from_utf8(QDir(base).absolutePath().toStdString()) / "lorvane";
    // The result is ignored; write() checks the folder again.
    ensure_folder(folder);
    return folder / std::string(kSettingsFileName);
}

Text SettingsFile::read(std::string_view section, std::string_view key, std::string_view default_value) const
{
    return read_profile_string(path_, section, key, default_value);
}

bool SettingsFile::write(std::string_view section, std::string_view key, std::string_view value) const
{
    // A bare file name has no parent, so the folder step is skipped.
    if (path_.has_parent_path() && !ensure_folder(path_.parent_path())) {
        return false;
    }
    return write_profile_string(path_, section, key, value);
}

std::vector<Text> SettingsFile::section_names() const
{
    return read_profile_section_names(path_);
}

std::vector<ProfileEntry> SettingsFile::read_section(std::string_view section) const
{
    return read_profile_section(path_, section);
}

bool SettingsFile::write_section(std::string_view section, std::string_view name,
                                 std::span<const ProfileEntry> entries) const
{
    if (path_.has_parent_path() && !ensure_folder(path_.parent_path())) {
        return false;
    }
    return write_profile_section(path_, section, name, entries);
}

bool SettingsFile::erase_section(std::string_view section) const
{
    return delete_profile_section(path_, section);
}

bool SettingsFile::restrict_to_owner() const
{
    std::error_code error;
    // replace leaves exactly owner read and write; a missing file sets `error` and gives false.
    std::filesystem::permissions(path_, kOwnerOnlyFile, std::filesystem::perm_options::replace, error);
    return !error;
}

} // namespace lorvane::signin
