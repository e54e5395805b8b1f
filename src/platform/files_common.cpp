/*
 * Names, recognises and clears away the temporary files that file replacement writes beside its
 * target, and follows symbolic links to the file really replaced. temporary_owner parses back what
 * temporary_name builds; remove_stale_temporaries relies on it and on the current process number
 * to leave this process's own files alone.
 */
#include "platform/file_names.h"
#include "platform/files.h"

#include <algorithm>
#include <chrono>

#include "platform/paths.h"
#include "platform/process.h"

namespace lorvane::platform {
namespace detail {
namespace {

// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kNameMax = 255;

bool all_digits(std::string_view text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string temporary_name(const std::string &target_name, long pid, unsigned counter)
{
    const std::string tail = "." + std::to_string(pid) + "." + std::to_string(counter) + ".tmp";
    // The tail and the leading dot must fit in 255 bytes: a tail ".12345.7.tmp" of 12 bytes leaves
    // at most 242 bytes of the target name.
    std::size_t keep = std::min(target_name.size(), kNameMax - 1 - tail.size());
    // Backs up over UTF-8 continuation bytes (10xxxxxx) so the cut never splits a character.
    while (keep > 0 && keep < target_name.size() && (static_cast<unsigned char>(target_name[keep]) & 0xC0) == 0x80)
        --keep;
    std::string name;
    name.reserve(1 + keep + tail.size());
    name.push_back('.');
    name.append(target_name, 0, keep);
    name.append(tail);
    return name;
}

std::optional<long> temporary_owner(std::string_view name, const std::string &target_name)
{
    if (!name.starts_with('.') || !name.ends_with(".tmp"))
        return std::nullopt;
    // Drops the leading dot and ".tmp"; the numbers are split off from the right because the
    // target name may itself hold dots.
    std::string_view rest = name.substr(1, name.size() - 5);
    const std::size_t counter_dot = rest.rfind('.');
    if (counter_dot == std::string_view::npos || !all_digits(rest.substr(counter_dot + 1)))
        return std::nullopt;
    rest = rest.substr(0, counter_dot);
    const std::size_t pid_dot = rest.rfind('.');
    if (pid_dot == std::string_view::npos || !all_digits(rest.substr(pid_dot + 1)))
        return std::nullopt;
    const std::string_view kept = rest.substr(0, pid_dot);
    const bool whole = kept == target_name;
    // A cut name is at least 252 bytes, 255 less at most three continuation bytes backed over, so
    // adding 4 tells it from a short name that merely starts the target's.
    const bool cut = kept.size() < target_name.size() && std::string_view(target_name).starts_with(kept) &&
                     name.size() + 4 > kNameMax;
    if (!whole && !cut)
        return std::nullopt;
    return std::stol(std::string(rest.substr(pid_dot + 1)));
}

std::optional<std::filesystem::path> follow_links(const std::filesystem::path &path)
{
    std::filesystem::path current = path;
    // As many as the kernel follows before it calls it a loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return std::nullopt;
        // A relative link target is resolved against the link's own folder.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

void remove_stale_temporaries(const std::filesystem::path &folder, const std::filesystem::path &path)
{
    const std::string target_name = path_to_utf8(path.filename());
    const auto day_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<long> owner = temporary_owner(path_to_utf8(it->path().filename()), target_name);
        if (!owner || *owner == current_process_id())
            continue;
        std::error_code ignored;
        // When the time cannot be read it comes back as the earliest time, so such a file counts
        // as older than a day.
        if (!process_is_running(*owner) || std::filesystem::last_write_time(it->path(), ignored) < day_ago)
            std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace detail

bool replace_file(const std::filesystem::path &path, std::string_view bytes, FileAccess access)
{
    return replace_file(path, std::span<const std::string_view>(&bytes, 1), {}, access);
}

} // namespace lorvane::platform
