#pragma once
// An SQLite VFS over the system's own that hands each read and write of a file to a policy
// first, so a test can fail a read or watch what is written. `Policy` gives:
//   static constexpr const char *kName;
//   static int read(sqlite3_file *real, int flags, void *buffer, int amount, sqlite3_int64 offset);
//   static int write(sqlite3_file *real, int flags, const void *buffer, int amount, sqlite3_int64 offset);
// where `flags` are the file's open flags (SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_WAL, ...) and `real`
// the system's file, to pass the call on to.
#include <sqlite3.h>

namespace lorvane::test {

template <class Policy>
class ShimVfs final {
public:
    // Registers the VFS under Policy::kName (once); a store given that name in StoreOptions::vfs
    // reaches its real file through it.
    static void register_once()
    {
        if (sqlite3_vfs_find(Policy::kName))
            return;
        static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
        vfs.pAppData = sqlite3_vfs_find(nullptr);
        vfs.szOsFile = static_cast<int>(sizeof(File)) + static_cast<sqlite3_vfs *>(vfs.pAppData)->szOsFile;
        vfs.zName = Policy::kName;
        vfs.pNext = nullptr;
        vfs.xOpen = open;
        sqlite3_vfs_register(&vfs, 0);
    }

private:
    struct File {
        sqlite3_file base;
        int flags;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };

    static File *file_of(sqlite3_file *file) { return reinterpret_cast<File *>(file); }
    static sqlite3_file *real(sqlite3_file *file) { return file_of(file)->real(); }
    static const sqlite3_io_methods *methods(sqlite3_file *file) { return real(file)->pMethods; }

    static int close(sqlite3_file *f) { return methods(f)->xClose(real(f)); }
    static int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
    {
        return Policy::read(real(f), file_of(f)->flags, buffer, amount, offset);
    }
    static int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
    {
        return Policy::write(real(f), file_of(f)->flags, buffer, amount, offset);
    }
    static int truncate(sqlite3_file *f, sqlite3_int64 size) { return methods(f)->xTruncate(real(f), size); }
    static int sync(sqlite3_file *f, int flags) { return methods(f)->xSync(real(f), flags); }
    static int file_size(sqlite3_file *f, sqlite3_int64 *size) { return methods(f)->xFileSize(real(f), size); }
    static int lock(sqlite3_file *f, int level) { return methods(f)->xLock(real(f), level); }
    static int unlock(sqlite3_file *f, int level) { return methods(f)->xUnlock(real(f), level); }
    static int check_reserved_lock(sqlite3_file *f, int *out) { return methods(f)->xCheckReservedLock(real(f), out); }
    static int file_control(sqlite3_file *f, int op, void *argument)
    {
        return methods(f)->xFileControl(real(f), op, argument);
    }
    static int sector_size(sqlite3_file *f) { return methods(f)->xSectorSize(real(f)); }
    static int device_characteristics(sqlite3_file *f) { return methods(f)->xDeviceCharacteristics(real(f)); }

    // Version 1: no shared memory and no memory mapping; the store's exclusive locking needs neither.
    static constexpr sqlite3_io_methods kMethods = {1,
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

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *f, int flags, int *out_flags)
    {
        auto *system = static_cast<sqlite3_vfs *>(vfs->pAppData);
        File *file = file_of(f);
        file->base.pMethods = nullptr;
        file->flags = flags;
        const int code = system->xOpen(system, name, file->real(), flags, out_flags);
        if (file->real()->pMethods)
            file->base.pMethods = &kMethods;
        return code;
    }
};

} // namespace lorvane::test
