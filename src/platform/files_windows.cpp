#include "platform/files.h"

#include <atomic>
#include <functional>
#include <windows.h>

#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace lorvane::platform {
namespace {

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(handle_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    bool close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool write_bytes(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::atomic<unsigned> temporary_counter{0};

// The replaced file's attributes and security stay (ReplaceFileW); a new target takes the name
// with a rename written through to the disk.
bool put_in_place(const std::filesystem::path &temporary, const std::filesystem::path &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder is never replaced by a file (ReplaceFileW would not refuse it everywhere).
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace

std::optional<std::uint64_t> regular_file_size(const std::filesystem::path &path)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::optional<std::string> read_whole_file(const std::filesystem::path &path)
{
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it fails here.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file grew while being read
        const std::size_t room = bytes.size() - filled;
        const DWORD ask = room > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(room);
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + filled, ask, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

namespace {

// The steps of a replacement around the writing of its content: a temporary file beside the
// target (made exclusively), then the flush and the rename. `write` fills the open temporary
// file; `reopen_to_flush` is set when it was written by name through another handle.
bool replace_through_temporary(const std::filesystem::path &chosen, bool reopen_to_flush,
                               const std::function<bool(HANDLE file, const std::filesystem::path &temporary)> &write)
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
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / path_from_utf8(detail::temporary_name(path_to_utf8(path.filename()), current_process_id(),
                                                                   temporary_counter++));
        created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (created == INVALID_HANDLE_VALUE)
        return false;
    Handle file(created);
    bool ok = true;
    if (reopen_to_flush) {
        // Windows lets no other handle write the file while this one holds it unshared.
        ok = file.close();
        ok = ok && write(INVALID_HANDLE_VALUE, temporary);
        Handle again(
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = ok && again.valid() && FlushFileBuffers(again.get());
        ok = again.close() && ok;
    } else {
        ok = write(file.get(), temporary) && FlushFileBuffers(file.get());
        ok = file.close() && ok;
    }
    ok = ok && put_in_place(temporary, path);
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    detail::remove_stale_temporaries(folder, path);
    return true;
}

} // namespace

bool replace_file(const std::filesystem::path &chosen, std::span<const std::string_view> pieces,
                  std::string_view after_each, FileAccess /*access: the profile folder's ACL keeps it private*/)
{
    return replace_through_temporary(chosen, false, [&](HANDLE file, const std::filesystem::path &) {
        return detail::write_pieces([file](std::string_view bytes) { return write_bytes(file, bytes); }, pieces,
                                    after_each);
    });
}

bool replace_file_by_name(const std::filesystem::path &chosen, const WriteByName &write, FileAccess /*access*/)
{
    return replace_through_temporary(
        chosen, true, [&write](HANDLE, const std::filesystem::path &temporary) { return write(temporary); });
}

bool write_file_synced(const std::filesystem::path &path, std::string_view bytes)
{
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    const bool ok = write_bytes(file.get(), bytes) && FlushFileBuffers(file.get());
    return file.close() && ok;
}

CreateResult create_owner_only_file(const std::filesystem::path &path)
{
    Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (file.valid())
        return CreateResult::Created;
    switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
        return CreateResult::AlreadyThere;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return CreateResult::DiskFull;
    default:
        return CreateResult::Failed;
    }
}

bool make_owner_only_folder(const std::filesystem::path &path)
{
    // Below the user's profile the inherited access list already leaves others out.
    std::error_code error;
    return CreateDirectoryW(path.c_str(), nullptr) || std::filesystem::is_directory(path, error);
}

bool move_file(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace lorvane::platform
