#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace lorvane::platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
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

std::atomic<unsigned> temporary_counter{0};

// Makes a rename in `folder` durable. File systems that cannot flush a folder say so with
// EINVAL; that is no failure of the replacement.
bool flush_folder(const std::filesystem::path &folder)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

} // namespace

std::optional<std::uint64_t> regular_file_size(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> read_whole_file(const std::filesystem::path &path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes;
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

namespace {

// The steps of a replacement around the writing of its content: a temporary file beside the
// target (made exclusively), then its mode, the flush, the rename and the folder's flush.
// `write` fills the open temporary file.
bool replace_through_temporary(const std::filesystem::path &chosen, FileAccess access,
                               const std::function<bool(int fd, const std::filesystem::path &temporary)> &write)
{
    if (chosen.empty() || !chosen.has_filename())
        return false;
    // A symbolic link stays a link: the file it points to is the one replaced (made, when the
    // link dangles).
    const std::optional<std::filesystem::path> resolved = detail::follow_links(chosen);
    if (!resolved)
        return false;
    const std::filesystem::path &path = *resolved;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    std::filesystem::path temporary;
    int fd = -1;
    const mode_t new_mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            folder / detail::temporary_name(path_to_utf8(path.filename()), current_process_id(), temporary_counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_mode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    Descriptor file(fd);

    bool ok = write(file.get(), temporary);
    struct stat existing {};
    if (access == FileAccess::OwnerOnly)
        ok = ok && ::fchmod(file.get(), 0600) == 0;
    else if (ok && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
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
    detail::remove_stale_temporaries(folder, path);
    return flush_folder(folder);
}

} // namespace

bool replace_file(const std::filesystem::path &chosen, std::span<const std::string_view> pieces,
                  std::string_view after_each, FileAccess access)
{
    return replace_through_temporary(chosen, access, [&](int fd, const std::filesystem::path &) {
        return detail::write_pieces([fd](std::string_view bytes) { return write_bytes(fd, bytes); }, pieces,
                                    after_each);
    });
}

bool replace_file_by_name(const std::filesystem::path &chosen, const WriteByName &write, FileAccess access)
{
    // The descriptor stays open meanwhile: the writer opens the same file by its name, and the
    // flush through this descriptor then covers what it wrote.
    return replace_through_temporary(
        chosen, access, [&write](int, const std::filesystem::path &temporary) { return write(temporary); });
}

bool write_file_synced(const std::filesystem::path &path, std::string_view bytes)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return false;
    const bool ok = write_bytes(file.get(), bytes) && ::fsync(file.get()) == 0;
    return file.close() && ok;
}

CreateResult create_owner_only_file(const std::filesystem::path &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return CreateResult::AlreadyThere;
        return errno == ENOSPC || errno == EDQUOT ? CreateResult::DiskFull : CreateResult::Failed;
    }
    // The mode given to open passes through the umask; this one does not.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok ? CreateResult::Created : CreateResult::Failed;
}

bool make_owner_only_folder(const std::filesystem::path &path)
{
    // mkdir with the mode, so the folder is never open to others even for a moment.
    std::error_code error;
    return ::mkdir(path.c_str(), 0700) == 0 || std::filesystem::is_directory(path, error);
}

bool move_file(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace lorvane::platform
