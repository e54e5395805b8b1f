#pragma once
// The tables of the kept work list and the steps that bring an older file forward.
//
//   rows(key, c0..c17)       the 18 cells of a row as BLOBs, bytes as they are
//   places(key, pos, checked) the row's place in the list order and its check mark; kept apart
//                            from the cells so a sort or a mark rewrites a few bytes per row,
//                            never the records
//   facts(name, value)       the list-wide facts (catalogue, sort, titles, thread limit, time
//                            of the last write)
//
// `PRAGMA user_version` is the schema version. Version n+1 is reached from n by the step
// kSteps[n]; a file from a newer program is left alone.
#include "store/sqlite_handle.h"

namespace lorvane {

inline constexpr int kStoreSchemaVersion = 1;

enum class SchemaState {
    Ready, // at kStoreSchemaVersion, the tables as expected
    Newer, // written by a newer program: neither used nor touched
};

// Looks at the file without writing to it: Newer for a newer program's file; throws
// sqlite::Error with SQLITE_CORRUPT when its tables do not fit its version (or a file without a
// version holds tables), so a damaged file is moved aside exactly as it was found.
SchemaState check_store_schema(sqlite::Database &db);

// Brings the file to kStoreSchemaVersion, each step in its own transaction. Throws
// sqlite::Error; tables that do not match the version throw it with SQLITE_CORRUPT.
SchemaState migrate_store_schema(sqlite::Database &db);

} // namespace lorvane
