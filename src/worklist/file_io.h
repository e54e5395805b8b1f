#pragma once
// Whole-file reads and writes of the work list (import and export), by the platform layer's
// reader and durable replacement.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "text/text.h"

namespace lorvane {

// The bytes of a regular file; nullopt when it cannot be opened or read.
std::optional<Bytes> read_whole_file(const std::filesystem::path &path);

// Replaces the content of `path` with `bytes`, creating the file when it does not exist. The
// bytes go to a new file in the same folder first, which is then renamed over the target, so a
// write that fails (no permission, full disk, a folder in the way) leaves an existing file as it
// was and no temporary file behind. A replaced file keeps its permission bits; a symbolic link
// keeps pointing to the file, whose content is replaced. The new file and the rename are
// flushed to the disk before success is reported, and temporary files that an earlier crash
// left beside the same target are removed. False on failure.
bool replace_file_contents(const std::filesystem::path &path, std::string_view bytes);
// The same with the bytes given as lines, each written followed by `line_end` (gathered on the
// way, never joined into one copy).
bool replace_file_contents(const std::filesystem::path &path, std::span<const std::string_view> lines,
                           std::string_view line_end);

} // namespace lorvane
