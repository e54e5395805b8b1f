#pragma once
// An SQLite VFS over the system's own that fails every read of a database file past its first
// page, as a disk with a bad sector does (SQLITE_IOERR_READ). Registered once under kName; a
// store given that name in StoreOptions::vfs reads its real file through it.
#include <sqlite3.h>

#include <cstddef>

namespace lorvane::test::failing_reads {

inline constexpr const char *kName = "lorvane-failing-reads";
inline constexpr sqlite3_int64 kReadableBytes = 4096;

struct File {
    sqlite3_file base;
    bool database;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

inline File *file_of(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

inline int close(sqlite3_file *f)
{
    return file_of(f)->real()->pMethods->xClose(file_of(f)->real());
}
inline int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    if (file_of(f)->database && offset + amount > kReadableBytes)
        return SQLITE_IOERR_READ;
    return file_of(f)->real()->pMethods->xRead(file_of(f)->real(), buffer, amount, offset);
}
inline int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    return file_of(f)->real()->pMethods->xWrite(file_of(f)->real(), buffer, amount, offset);
}
inline int truncate(sqlite3_file *f, sqlite3_int64 size)
{
    return file_of(f)->real()->pMethods->xTruncate(file_of(f)->real(), size);
}
inline int sync(sqlite3_file *f, int flags)
{
    return file_of(f)->real()->pMethods->xSync(file_of(f)->real(), flags);
}
inline int file_size(sqlite3_file *f, sqlite3_int64 *size)
{
    return file_of(f)->real()->pMethods->xFileSize(file_of(f)->real(), size);
}
inline int lock(sqlite3_file *f, int level)
{
    return file_of(f)->real()->pMethods->xLock(file_of(f)->real(), level);
}
inline int unlock(sqlite3_file *f, int level)
{
    return file_of(f)->real()->pMethods->xUnlock(file_of(f)->real(), level);
}
inline int check_reserved_lock(sqlite3_file *f, int *out)
{
    return file_of(f)->real()->pMethods->xCheckReservedLock(file_of(f)->real(), out);
}
inline int file_control(sqlite3_file *f, int op, void *argument)
{
    return file_of(f)->real()->pMethods->xFileControl(file_of(f)->real(), op, argument);
}
inline int sector_size(sqlite3_file *f)
{
    return file_of(f)->real()->pMethods->xSectorSize(file_of(f)->real());
}
inline int device_characteristics(sqlite3_file *f)
{
    return file_of(f)->real()->pMethods->xDeviceCharacteristics(file_of(f)->real());
}

// Version 1: no shared memory and no memory mapping; the store's exclusive locking needs neither.
inline const sqlite3_io_methods kMethods = {1,
                                            close,
                                            read,
                                            write,
                                            truncate,
                                            sync,
                                            file_size,
                                            lock,
                                            unlock,
                                            check_reserved_lock,
                                            file_control,
                                            sector_size,
                                            device_characteristics,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

inline int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *f, int flags, int *out_flags)
{
    auto *system = static_cast<sqlite3_vfs *>(vfs->pAppData);
    File *file = file_of(f);
    file->base.pMethods = nullptr;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int code = system->xOpen(system, name, file->real(), flags, out_flags);
    if (file->real()->pMethods)
        file->base.pMethods = &kMethods;
    return code;
}

inline void register_once()
{
    if (sqlite3_vfs_find(kName))
        return;
    static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
    vfs.pAppData = sqlite3_vfs_find(nullptr);
    vfs.szOsFile = static_cast<int>(sizeof(File)) + static_cast<sqlite3_vfs *>(vfs.pAppData)->szOsFile;
    vfs.zName = kName;
    vfs.pNext = nullptr;
    vfs.xOpen = open;
    sqlite3_vfs_register(&vfs, 0);
}

} // namespace lorvane::test::failing_reads
