#pragma once
// The tables of the kept work list and the steps that bring an older file forward.
//
//   rows(key, c0..c17, lx)   the 18 cells of a row as BLOBs, bytes as they are, and the lx of
//                            the catalogue whose answer the verdict is (NULL: none)
//   places(key, pos, checked) the row's place in the list order and its check mark; kept apart
//                            from the cells so a sort or a mark rewrites a few bytes per row,
//                            never the records
//   facts(name, value)       the list-wide facts (catalogue, sort, titles, thread limit, time
//                            of the last write)
//
// `PRAGMA user_version` is the schema version. Version n+1 is reached from n by the step
// kSteps[n]; a file from a newer program is left alone. `PRAGMA application_id` marks the file
// as this program's store; a file without the mark is ours only when its tables say so (a store
// written before the mark) or when it holds nothing at all.
#include <cstdint>

#include "store/sqlite_handle.h"

namespace lorvane {

inline constexpr int kStoreSchemaVersion = 3;
inline constexpr std::int32_t kStoreApplicationId = 0x4C6F7276; // "Lorv"

enum class SchemaState {
    Ready,   // ours (or empty), at a version this program can bring forward
    Newer,   // ours, written by a newer program: neither used nor touched
    NotOurs, // not a store of this program (or not one that can be told to be): not touched
};

// Looks at the file without writing to it. Throws sqlite::Error with SQLITE_CORRUPT when a file
// that is ours cannot be read as its version says (a damaged store, to be moved aside exactly as
// it was found); any other error (I/O, busy) is thrown as it came.
SchemaState check_store_schema(sqlite::Database &db);

// Brings a file check_store_schema found Ready to kStoreSchemaVersion and marks it, each step in
// its own transaction. Throws sqlite::Error; tables that do not match the version throw it with
// SQLITE_CORRUPT.
void migrate_store_schema(sqlite::Database &db);

} // namespace lorvane
