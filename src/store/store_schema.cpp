#include "store/store_schema.h"

#include <sqlite3.h>

#include <array>
#include <string>

namespace lorvane {
namespace {

// kSteps[n] takes a file from version n to n + 1. A new version appends its step here.
constexpr std::array<const char *, kStoreSchemaVersion> kSteps = {
    // 0 -> 1
    "CREATE TABLE rows(key INTEGER PRIMARY KEY,"
    " c0 BLOB, c1 BLOB, c2 BLOB, c3 BLOB, c4 BLOB, c5 BLOB, c6 BLOB, c7 BLOB, c8 BLOB,"
    " c9 BLOB, c10 BLOB, c11 BLOB, c12 BLOB, c13 BLOB, c14 BLOB, c15 BLOB, c16 BLOB, c17 BLOB);"
    "CREATE TABLE places(key INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT NULL);"
    "CREATE INDEX places_by_pos ON places(pos);"
    "CREATE TABLE facts(name TEXT PRIMARY KEY, value BLOB);",
    // 1 -> 2: the catalogue that answered each row
    "ALTER TABLE rows ADD COLUMN lx INTEGER;",
    // 2 -> 3: the marks in a table of their own, so that rows in the keys' order need no place
    "CREATE TABLE marks(key INTEGER PRIMARY KEY);"
    "INSERT INTO marks SELECT key FROM places WHERE checked <> 0;"
    "ALTER TABLE places DROP COLUMN checked;",
};

// What each version's tables hold (kExpected[n - 1] for version n); preparing these fails on any
// other shape, so a file is checked against its own version before a step changes it.
constexpr std::array<std::array<const char *, 4>, kStoreSchemaVersion> kExpected = {{
    {"SELECT key, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17 FROM rows",
     "SELECT key, pos, checked FROM places", "SELECT name, value FROM facts", nullptr},
    {"SELECT key, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, lx FROM rows",
     "SELECT key, pos, checked FROM places", "SELECT name, value FROM facts", nullptr},
    {"SELECT key, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, lx FROM rows",
     "SELECT key, pos FROM places", "SELECT name, value FROM facts", "SELECT key FROM marks"},
}};

// Throws SQLITE_CORRUPT when the tables do not fit `version` (1 or more).
void check_tables(sqlite::Database &db, std::int64_t version)
{
    for (const char *query : kExpected[static_cast<std::size_t>(version - 1)]) {
        if (!query)
            continue;
        try {
            sqlite::Statement check(db, query);
        } catch (const sqlite::Error &error) {
            if (error.primary() != SQLITE_ERROR)
                throw;
            throw sqlite::Error(SQLITE_CORRUPT, std::string("wrong schema: ") + error.what());
        }
    }
}

bool is_unreadable(const sqlite::Error &error)
{
    const int code = error.primary();
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// A store from before the mark: a version this program wrote and the tables it made.
bool has_our_tables(sqlite::Database &db)
{
    return db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                     " AND name IN ('rows', 'places', 'facts')") == 3;
}

// Ours, not ours, or empty (no mark, no version, no tables: nothing to lose). Reads the header
// and the table names only; a file that cannot even be read that far cannot be told to be ours.
enum class Identity { Ours, NotOurs, Empty };

Identity identity_of(sqlite::Database &db)
{
    try {
        const std::int64_t mark = db.scalar("PRAGMA application_id");
        if (mark == kStoreApplicationId)
            return Identity::Ours;
        if (mark != 0)
            return Identity::NotOurs;
        const std::int64_t version = db.scalar("PRAGMA user_version");
        if (version == 0)
            return db.scalar("SELECT count(*) FROM sqlite_master") == 0 ? Identity::Empty : Identity::NotOurs;
        return version > 0 && has_our_tables(db) ? Identity::Ours : Identity::NotOurs;
    } catch (const sqlite::Error &error) {
        if (is_unreadable(error))
            return Identity::NotOurs;
        throw;
    }
}

void set_mark(sqlite::Database &db)
{
    db.exec(("PRAGMA application_id = " + std::to_string(kStoreApplicationId)).c_str());
}

} // namespace

void migrate_store_schema(sqlite::Database &db)
{
    const std::int64_t version = db.scalar("PRAGMA user_version");
    if (version < 0 || version > kStoreSchemaVersion)
        throw sqlite::Error(SQLITE_CORRUPT, "unexpected schema version");
    for (auto step = static_cast<std::size_t>(version); step < kSteps.size(); ++step) {
        db.exec("BEGIN");
        try {
            // The mark goes in with the first tables, so no file of ours is ever without it.
            set_mark(db);
            db.exec(kSteps[step]);
            db.exec(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
            db.exec("COMMIT");
        } catch (const sqlite::Error &error) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            // A step that does not fit the file (a table of that name already there) means the
            // file is not what its version says.
            if (error.primary() == SQLITE_ERROR)
                throw sqlite::Error(SQLITE_CORRUPT, std::string("wrong schema: ") + error.what());
            throw;
        }
    }
    check_tables(db, kStoreSchemaVersion);
    if (db.scalar("PRAGMA application_id") != kStoreApplicationId)
        set_mark(db); // a store from before the mark
}

SchemaState check_store_schema(sqlite::Database &db)
{
    switch (identity_of(db)) {
    case Identity::NotOurs:
        return SchemaState::NotOurs;
    case Identity::Empty:
        return SchemaState::Ready;
    case Identity::Ours:
        break;
    }
    const std::int64_t version = db.scalar("PRAGMA user_version");
    if (version > kStoreSchemaVersion)
        return SchemaState::Newer;
    if (version < 0)
        throw sqlite::Error(SQLITE_CORRUPT, "negative schema version");
    if (version == 0 && db.scalar("SELECT count(*) FROM sqlite_master") != 0)
        throw sqlite::Error(SQLITE_CORRUPT, "wrong schema: tables without a version");
    if (version > 0)
        check_tables(db, version);
    return SchemaState::Ready;
}

} // namespace lorvane
