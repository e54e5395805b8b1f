#pragma once
// Names of replace_file's temporary files, shared by the systems' implementations.
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lorvane::platform::detail {

// "." + target name + "." + process number + "." + counter + ".tmp", the target name cut
// (at a UTF-8 character) where the whole would be longer than a file name may be.
std::string temporary_name(const std::string &target_name, long pid, unsigned counter);

// The process number in `name` when it is one of these temporary files for `target_name`.
std::optional<long> temporary_owner(std::string_view name, const std::string &target_name);

// The file a chain of symbolic links ends at (`path` itself when it is no link), whether that
// file exists or not; nullopt for a loop.
std::optional<std::filesystem::path> follow_links(const std::filesystem::path &path);

// Removes the temporary files a crashed replacement of `path` left in `folder`: those of a
// process that no longer runs, and any older than a day (a process number may have been given
// again).
void remove_stale_temporaries(const std::filesystem::path &folder, const std::filesystem::path &path);

// Gathers small pieces into a buffer written a megabyte at a time (fewer, larger writes than
// one per piece); a large piece goes out directly. `Write(std::string_view)` returns success.
template <typename Write>
bool write_pieces(Write &&write, std::span<const std::string_view> pieces, std::string_view after_each)
{
    constexpr std::size_t kBuffer = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer;
    std::size_t filled = 0;
    auto flush = [&] {
        const bool ok = filled == 0 || write(std::string_view(buffer.get(), filled));
        filled = 0;
        return ok;
    };
    auto add = [&](std::string_view piece) {
        if (piece.empty())
            return true;
        if (piece.size() >= kBuffer / 2)
            return flush() && write(piece);
        if (filled + piece.size() > kBuffer && !flush())
            return false;
        if (!buffer)
            buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
        std::memcpy(buffer.get() + filled, piece.data(), piece.size());
        filled += piece.size();
        return true;
    };
    for (const std::string_view piece : pieces) {
        if (!add(piece) || !add(after_each))
            return false;
    }
    return flush();
}

} // namespace lorvane::platform::detail
