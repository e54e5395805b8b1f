#pragma once
// Store files made the way other programs, and earlier versions of this one, made them: through
// SQLite directly, with the statements of their time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace lorvane::test {

inline void write_file(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Runs statements on a database file through SQLite directly, as another program would.
inline void make_database(const std::filesystem::path &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(reinterpret_cast<const char *>(file.u8string().c_str()), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The first value of a query on the file, read as another program would.
inline std::int64_t query_number(const std::filesystem::path &file, const char *sql)
{
    sqlite3 *db = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(reinterpret_cast<const char *>(file.u8string().c_str()), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// The tables of the first store version, as that version wrote them (no application id yet).
inline const char *const kVersion1Schema =
    "CREATE TABLE rows(key INTEGER PRIMARY KEY,"
    " c0 BLOB, c1 BLOB, c2 BLOB, c3 BLOB, c4 BLOB, c5 BLOB, c6 BLOB, c7 BLOB, c8 BLOB,"
    " c9 BLOB, c10 BLOB, c11 BLOB, c12 BLOB, c13 BLOB, c14 BLOB, c15 BLOB, c16 BLOB, c17 BLOB);"
    "CREATE TABLE places(key INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT NULL);"
    "CREATE INDEX places_by_pos ON places(pos);"
    "CREATE TABLE facts(name TEXT PRIMARY KEY, value BLOB);"
    "PRAGMA user_version = 1;";

} // namespace lorvane::test
