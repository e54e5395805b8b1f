#include "worklist/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (some file systems report write
    // errors only here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool write_bytes(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Collects small pieces into a buffer that stays in the processor's cache and writes it a
// megabyte at a time (fewer, larger copies than one gathered write per piece); a large piece
// goes out directly.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd) : fd_(fd) {}

    bool add(std::string_view piece)
    {
        if (piece.empty())
            return true;
        if (piece.size() >= kBuffer / 2)
            return flush() && write_bytes(fd_, piece);
        if (filled_ + piece.size() > kBuffer && !flush())
            return false;
        if (!buffer_)
            buffer_ = std::make_unique_for_overwrite<char[]>(kBuffer);
        std::memcpy(buffer_.get() + filled_, piece.data(), piece.size());
        filled_ += piece.size();
        return true;
    }
    bool flush()
    {
        const bool ok = filled_ == 0 || write_bytes(fd_, std::string_view(buffer_.get(), filled_));
        filled_ = 0;
        return ok;
    }

private:
    static constexpr std::size_t kBuffer = std::size_t{1} << 20;
    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t filled_ = 0;
};

bool write_all(int fd, std::span<const std::string_view> lines, std::string_view line_end)
{
    BufferedWriter writer(fd);
    for (const std::string_view line : lines) {
        if (!writer.add(line) || !writer.add(line_end))
            return false;
    }
    return writer.flush();
}

std::atomic<unsigned> temporary_counter{0};

// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kNameMax = 255;

// A temporary file of this program's beside `target_name` is named
// "." + target name + "." + process number + "." + counter + ".tmp", the target name cut (at a
// UTF-8 character) where the whole would be longer than a file name may be.
std::string temporary_name(const std::string &target_name, long pid, unsigned counter)
{
    const std::string tail = "." + std::to_string(pid) + "." + std::to_string(counter) + ".tmp";
    std::size_t keep = std::min(target_name.size(), kNameMax - 1 - tail.size());
    while (keep > 0 && keep < target_name.size() && (static_cast<unsigned char>(target_name[keep]) & 0xC0) == 0x80)
        --keep;
    std::string name;
    name.reserve(1 + keep + tail.size());
    name.push_back('.');
    name.append(target_name, 0, keep);
    name.append(tail);
    return name;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process number of `name` when it is one of this program's temporary files for
// `target_name`.
std::optional<long> temporary_owner(std::string_view name, const std::string &target_name)
{
    if (!name.starts_with('.') || !name.ends_with(".tmp"))
        return std::nullopt;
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
    const bool cut = kept.size() < target_name.size() && std::string_view(target_name).starts_with(kept) &&
                     name.size() + 4 > kNameMax;
    if (!whole && !cut)
        return std::nullopt;
    return std::stol(std::string(rest.substr(pid_dot + 1)));
}

// Removes the temporary files a crashed export to `path` left: those of a process that no
// longer runs, and any older than a day (a process number may have been given again).
void remove_stale_temporaries(const std::filesystem::path &folder, const std::filesystem::path &path)
{
    const std::string target_name = path.filename().string();
    const auto day_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<long> owner = temporary_owner(name, target_name);
        if (!owner || *owner == static_cast<long>(::getpid()))
            continue;
        std::error_code ignored;
        const bool dead = *owner > std::numeric_limits<pid_t>::max() ||
                          (::kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH);
        if (dead || std::filesystem::last_write_time(it->path(), ignored) < day_ago)
            std::filesystem::remove(it->path(), ignored);
    }
}

// Makes a rename in `folder` durable. File systems that cannot flush a folder say so with
// EINVAL; that is no failure of the export.
bool flush_folder(const std::filesystem::path &folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

} // namespace

std::optional<Bytes> read_whole_file(const std::filesystem::path &path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    Bytes bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file grew while being read
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

bool replace_file_contents(const std::filesystem::path &path, std::string_view bytes)
{
    return replace_file_contents(path, std::span<const std::string_view>(&bytes, 1), {});
}

bool replace_file_contents(const std::filesystem::path &chosen, std::span<const std::string_view> lines,
                           std::string_view line_end)
{
    if (chosen.empty() || !chosen.has_filename())
        return false;
    // A symbolic link stays a link: the file it points to is the one replaced.
    std::filesystem::path path = chosen;
    std::error_code error;
    if (std::filesystem::is_symlink(chosen, error)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(chosen, error);
        if (error)
            return false;
        path = target;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / temporary_name(path.filename().string(), ::getpid(), temporary_counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    FileDescriptor file(fd);

    bool ok = write_all(file.get(), lines, line_end);
    struct stat existing {};
    if (ok && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ok = ::fchmod(file.get(), existing.st_mode & 07777) == 0;
    // On the disk before it takes the target's name, so that a power cut leaves the old file or
    // the whole new one, never an empty one.
    ok = ok && ::fsync(file.get()) == 0;
    ok = file.close() && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    remove_stale_temporaries(folder, path);
    return flush_folder(folder);
}

} // namespace lorvane
