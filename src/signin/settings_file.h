#pragma once
// SettingsFile: "marc.ini", the remembered sign-in, a profile file in GBK. It lives in the
// user's configuration folder ($XDG_CONFIG_HOME/lorvane/marc.ini on Linux), readable by its
// owner only. It never keeps the password itself: that is in the system's secret store
// (password_vault.h); a Base64 password found in an older file is moved there and blanked.
#include "signin/profile_file.h"
#include "text/gbk_literal.h"
#include "text/text.h"

#include <filesystem>
#include <span>
#include <vector>

namespace lorvane::signin {

inline constexpr std::string_view kSettingsFileName = "marc.ini";

// Section "密码选项", key "是否记住密码" with the values "真" and "假".
inline constexpr std::string_view kPasswordSection = "密码选项"_gbk;
inline constexpr std::string_view kRememberKey = "是否记住密码"_gbk;
inline constexpr std::string_view kYes = "真"_gbk;
inline constexpr std::string_view kNo = "假"_gbk;
// Section "用户信息", keys "账号" and "密码".
inline constexpr std::string_view kUserSection = "用户信息"_gbk;
inline constexpr std::string_view kAccountKey = "账号"_gbk;
inline constexpr std::string_view kPasswordKey = "密码"_gbk;

class SettingsFile final {
public:
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    // marc.ini in the per-user configuration folder (Qt's generic configuration location,
    // which follows XDG_CONFIG_HOME), folder created owner-only when missing.
    static std::filesystem::path default_path();

    const std::filesystem::path &path() const { return path_; }

    // A missing file, section or key reads as `default_value`.
    Text read(std::string_view section, std::string_view key, std::string_view default_value = {}) const;

    // Creates the folder (owner-only) and the file when missing. False when nothing could be
    // written; the old file is then unchanged.
    bool write(std::string_view section, std::string_view key, std::string_view value) const;

    // Whole sections (profile_file.h): their names, their keys, a section written or renamed in
    // place as one, a section removed. The writes create folder and file as write() does.
    std::vector<Text> section_names() const;
    std::vector<ProfileEntry> read_section(std::string_view section) const;
    bool write_section(std::string_view section, std::string_view name, std::span<const ProfileEntry> entries) const;
    bool erase_section(std::string_view section) const;

    // Makes the file readable and writable by its owner only; false when that failed.
    bool restrict_to_owner() const;

private:
    std::filesystem::path path_;
};

} // namespace lorvane::signin
