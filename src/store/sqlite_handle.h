#pragma once
// A thin hold on SQLite's C interface: one connection, prepared statements, and errors as
// exceptions that carry SQLite's extended result code. Used by one thread at a time.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lorvane::sqlite {

class Error final : public std::runtime_error {
public:
    Error(int code, const std::string &what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }           // extended result code
    int primary() const { return code_ & 0xFF; } // SQLITE_BUSY, SQLITE_FULL, ...

private:
    int code_;
};

class Database final {
public:
    // Opens an existing file for reading and writing (never creates it), through the VFS named
    // `vfs` (empty: the system's).
    explicit Database(const std::filesystem::path &file, const std::string &vfs = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *get() const { return db_; }
    void exec(const char *sql);
    std::int64_t scalar(const char *sql); // the first column of the first row; 0 without rows
    [[noreturn]] void fail(int code) const;
    int changes() const; // rows the last statement inserted, changed or deleted

private:
    sqlite3 *db_ = nullptr;
};

class Statement final {
public:
    Statement(Database &db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, std::int64_t value);
    // Bytes as they are; empty text is stored as NULL, which reads back empty. The bytes are
    // not copied: they must stay until the statement has run.
    void bind_blob(int index, std::string_view bytes);
    void bind_text(int index, std::string_view text); // copied
    void bind_null(int index);
    bool step();  // true: a row is ready; false: done
    void reset(); // ready for new bindings
    void run()    // one step that returns no rows, then reset
    {
        step();
        reset();
    }
    std::int64_t integer(int column) const;
    std::string_view blob(int column) const;

private:
    Database &db_;
    sqlite3_stmt *statement_ = nullptr;
};

} // namespace lorvane::sqlite
