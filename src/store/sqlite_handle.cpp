/*
 * Wraps one SQLite connection and its prepared statements, turning every result other than OK (or
 * ROW and DONE for a step) into an Error that carries the most detailed result code available.
 * Database opens the file and owns the handle. Each Statement holds a reference to its Database
 * and reports failures through Database::fail, so the Database must outlive its Statements.
 */
#include "store/sqlite_handle.h"

#include <sqlite3.h>

#include "platform/paths.h"

namespace lorvane::sqlite {

Database::Database(const std::filesystem::path &file, const std::string &vfs)
{
    // SQLite takes file names in UTF-8 on every system.
    const std::string name = platform::path_to_utf8(file);
    // SQLITE_OPEN_CREATE is not passed, so a missing file fails here instead of being made.
    // NOMUTEX drops SQLite's own locking of the connection. An empty vfs passes nullptr, which
    // selects SQLite's default VFS.
    const int code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                     vfs.empty() ? nullptr : vfs.c_str());
    if (code != SQLITE_OK) {
        // A failed open can still hand back a handle, and that handle holds the more specific
        // message. Both the message and the code are read before the handle is closed.
        const std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        const int extended = db_ ? sqlite3_extended_errcode(db_) : code;
        // The destructor does not run when a constructor throws, so the failed handle is released
        // here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(extended, what);
    }
    // From here on, calls return extended codes such as SQLITE_IOERR_WRITE instead of only their
    // low byte.
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database()
{
    sqlite3_close_v2(db_);
}

void Database::fail(int code) const
{
    const int extended = sqlite3_extended_errcode(db_);
    // The connection's extended code is used only when its low byte matches the code passed in;
    // otherwise it belongs to an earlier call. Example: code 5 (SQLITE_BUSY) with extended 517
    // gives 517 & 0xFF = 5, so 517 is thrown.
    throw Error((extended & 0xFF) == (code & 0xFF) ? extended : code, sqlite3_errmsg(db_));
}

int Database::changes() const
{
    return sqlite3_changes(db_);
}

void Database::exec(const char *sql)
{
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

std::int64_t Database::scalar(const char *sql)
{
    Statement statement(*this, sql);
    return statement.step() ? statement.integer(0) : 0;
}

Statement::Statement(Database &db, const char *sql) : db_(db)
{
    // A length of -1 reads sql up to its terminating NUL. Only the first statement in sql is
    // prepared, and any tail is ignored.
    const int code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (code != SQLITE_OK)
        db.fail(code);
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::bind(int index, std::int64_t value)
{
    const int code = sqlite3_bind_int64(statement_, index, value);
    if (code != SQLITE_OK)
        db_.fail(code);
}

void Statement::bind_blob(int index, std::string_view bytes)
{
    // SQLITE_STATIC makes SQLite keep pointing at the caller's bytes rather than copying them.
    const int code = bytes.empty() ? sqlite3_bind_null(statement_, index)
                                   : sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
    if (code != SQLITE_OK)
        db_.fail(code);
}

void Statement::bind_text(int index, std::string_view text)
{
    const int code = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK)
        db_.fail(code);
}

void Statement::bind_null(int index)
{
    const int code = sqlite3_bind_null(statement_, index);
    if (code != SQLITE_OK)
        db_.fail(code);
}

bool Statement::step()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The code and message are read before sqlite3_reset, which can change the connection's error
    // state. The reset leaves the statement ready to step again.
    const int extended = sqlite3_extended_errcode(db_.get());
    const std::string what = sqlite3_errmsg(db_.get());
    sqlite3_reset(statement_);
    throw Error((extended & 0xFF) == (code & 0xFF) ? extended : code, what);
}

void Statement::reset()
{
    sqlite3_reset(statement_);
    // Clearing the bindings means a parameter that is not bound on the next run reads as NULL, not
    // as the old value. It also drops the pointers kept by SQLITE_STATIC blobs.
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view Statement::blob(int column) const
{
    const void *data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // A NULL column and an empty blob both give an empty view. A non-empty view stays valid only
    // until the next step, reset or finalize.
    if (!data || size <= 0)
        return {};
    return {static_cast<const char *>(data), static_cast<std::size_t>(size)};
}

} // namespace lorvane::sqlite
