#pragma once
// Whole-file reads and durable replacement of a file's content.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lorvane::platform {

// The bytes of a regular file; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> read_whole_file(const std::filesystem::path &path);

// The size in bytes of a regular file, asked of the file system without reading it, so that a
// file too large to hold can be refused before it is read; nullopt when it is missing or no
// regular file.
std::optional<std::uint64_t> regular_file_size(const std::filesystem::path &path);

// Who may read a file that replace_file writes.
enum class FileAccess {
    KeepExisting, // a replaced file keeps its permissions; a new one gets the usual ones
    OwnerOnly,    // read and write for the owner alone (0600), replaced or new
};

// Replaces the content of `path` with `pieces`, each followed by `after_each`, creating the
// file when it does not exist. The bytes go to a temporary file in the same folder, which is
// flushed to the disk and then takes the target's name (and the folder is flushed), so that a
// failure or a power cut leaves the old file or the whole new one, never a part, and no
// temporary file behind. A symbolic link stays a link: the file it points to is replaced.
// Temporary files that an earlier crash left beside the same target are removed.
bool replace_file(const std::filesystem::path &path, std::span<const std::string_view> pieces,
                  std::string_view after_each, FileAccess access);
bool replace_file(const std::filesystem::path &path, std::string_view bytes, FileAccess access);

// The same replacement for a library that writes a file by name itself: `write` is given the
// temporary file (made empty, beside the target) and writes its whole content there, returning
// success; the file then takes the target's name as above.
using WriteByName = std::function<bool(const std::filesystem::path &temporary)>;
bool replace_file_by_name(const std::filesystem::path &path, const WriteByName &write, FileAccess access);

// Writes `bytes` as the whole content of `path` in place (created or truncated, no temporary
// file, no rename) and flushes it to the disk: the bare durable write replace_file is measured
// against.
bool write_file_synced(const std::filesystem::path &path, std::string_view bytes);

// Outcome of create_owner_only_file.
enum class CreateResult { Created, AlreadyThere, DiskFull, Failed };

// Creates an empty file only its owner may read or write; an existing file is left alone.
CreateResult create_owner_only_file(const std::filesystem::path &path);

// Makes the folder `path` (its parent must exist) open to its owner alone from the moment it
// exists. True when the folder is there afterwards, made now or before.
bool make_owner_only_folder(const std::filesystem::path &path);

// Gives `from` the name `to`, replacing a file already there (both in the same folder).
bool move_file(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace lorvane::platform
