#include "worklist/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
        std::string name = ".";
        name += path.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(temporary_counter++);
        name += ".tmp";
        temporary = folder / name;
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
    ok = file.close() && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace lorvane
