/*
 * Passes the work list's whole-file read and both replacement writes straight to the platform
 * layer, each write asking for FileAccess::KeepExisting; the guarantees the header lists are the
 * platform functions' own.
 */
#include "worklist/file_io.h"

#include "platform/files.h"

namespace lorvane {

std::optional<Bytes> read_whole_file(const std::filesystem::path &path)
{
    return platform::read_whole_file(path);
}

bool replace_file_contents(const std::filesystem::path &path, std::string_view bytes)
{
    return platform::replace_file(path, bytes, platform::FileAccess::KeepExisting);
}

bool replace_file_contents(const std::filesystem::path &path, std::span<const std::string_view> lines,
                           std::string_view line_end)
{
    return platform::replace_file(path, lines, line_end, platform::FileAccess::KeepExisting);
}

} // namespace lorvane
