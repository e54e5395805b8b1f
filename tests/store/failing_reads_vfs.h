#pragma once
// An SQLite VFS over the system's own that fails every read of a database file past its first
// page, as a disk with a bad sector does (SQLITE_IOERR_READ). Registered once under its name; a
// store given that name in StoreOptions::vfs reads its real file through it.
#include "shim_vfs.h"

namespace lorvane::test::failing_reads {

inline constexpr sqlite3_int64 kReadableBytes = 4096;

struct Policy {
    static constexpr const char *kName = "lorvane-failing-reads";
    static int read(sqlite3_file *real, int flags, void *buffer, int amount, sqlite3_int64 offset)
    {
        if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && offset + amount > kReadableBytes)
            return SQLITE_IOERR_READ;
        return real->pMethods->xRead(real, buffer, amount, offset);
    }
    static int write(sqlite3_file *real, int, const void *buffer, int amount, sqlite3_int64 offset)
    {
        return real->pMethods->xWrite(real, buffer, amount, offset);
    }
};

inline constexpr const char *kName = Policy::kName;

inline void register_once()
{
    ShimVfs<Policy>::register_once();
}

} // namespace lorvane::test::failing_reads
