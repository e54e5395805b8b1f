#pragma once
// The work list kept in an SQLite file, so a crash or a restart gives it back.
//
// The store opens the file (WAL journal, held exclusively by this program instance), restores
// its rows into an empty ResultList, and then hears the list's changes through observer(). The
// observer only notes what changed (a flag for the list's shape, the ids of rows whose cells
// changed, a flag for the marks) and never touches the disk; a writer thread reads the current
// rows from the list by id and commits what changed in one transaction per round, at most
// `max_delay` (500 ms) after the first change heard, or at once when the list has been idle for
// `idle_gap`. An import's rows are in the file whole or not at all.
//
// Nothing here ever stops the list: a file that cannot be opened, is locked or damaged, or a
// disk that fills up, is reported once through `on_failure`, and the list goes on in memory.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/list_facts.h"
#include "store/store_failure.h"
#include "worklist/result_list.h"
#include "worklist/result_list_observer.h"

namespace lorvane {

namespace sqlite {
class Database;
class Statement;
} // namespace sqlite

struct StoreOptions {
    std::filesystem::path file; // see default_store_path()
    std::chrono::milliseconds max_delay{500};
    std::chrono::milliseconds idle_gap{50};
    std::int64_t max_page_count = 0; // a size limit in pages (0: none), to test a full disk
    std::string vfs;                 // an SQLite VFS by name (empty: the system's), to test I/O faults
    // Called once per failure, on the thread that met it (the opening thread or the writer).
    std::function<void(StoreFailure, const Text &)> on_failure;
};

struct RestoredList {
    std::size_t rows = 0;
    std::optional<std::chrono::system_clock::time_point> saved_at; // the last write
    std::optional<ListFacts> facts;
    // The restored rows a source answered, with its number (note_answered_by); rows without one
    // are left out.
    std::vector<std::pair<RowId, int>> answered_by;
};

class WorkListStore final {
public:
    // Opens (or creates, 0600) the file; never throws. See keeping() and failure().
    explicit WorkListStore(StoreOptions options);
    ~WorkListStore(); // detach()
    WorkListStore(const WorkListStore &) = delete;
    WorkListStore &operator=(const WorkListStore &) = delete;

    bool keeping() const;                                     // changes are being written
    StoreFailure failure() const;                             // the last failure reported; None so far
    std::optional<std::filesystem::path> moved_aside() const; // where a damaged file went

    // Fills the empty `list` with the kept rows (cells byte for byte, marks, order) and gives
    // the list-wide facts. Call once, before attach(). A list that is not empty is left alone.
    RestoredList restore(ResultList &list);

    // Starts keeping `list`. Install observer() on the list (alone, or beside another through a
    // FanOutObserver). Rows the store holds but were not restored are dropped: the store keeps
    // what the list holds.
    void attach(ResultList &list);
    ResultListObserver &observer();
    // Writes what is pending and stops the writer; the list must still be alive. Remove the
    // observer from the list before the store goes.
    void detach();

    // Noted at once, written with the next batch.
    void set_facts(const ListFacts &facts);
    // The catalogue (lx 1 to 4) whose answer the row's verdict is, or another positive number
    // the keeper gives a source (lorvane-cli: a target's place in its run); 0 when none is (any
    // longer). Noted at once, written with the next batch, also for a row not yet in the file.
    void note_answered_by(RowId id, int lx);
    // The store starts over from what the list holds now (the import's "new list").
    void start_new_list();
    // Waits until every change heard so far is written. False when the store is not keeping.
    bool flush();

private:
    class Listener;
    struct Pending {
        bool shape = false;
        bool marks = false;
        bool new_list = false;
        std::vector<RowId> cells;
        std::vector<std::pair<RowId, int>> answers; // in the order heard
        std::optional<ListFacts> facts;
    };

    // Opening and failures (store_open.cpp).
    StoreFailure open_file();
    StoreFailure open_or_replace();
    void move_aside();
    void report(StoreFailure failure);
    void stop_keeping(StoreFailure failure);

    // Heard under the list's lock.
    void heard(bool shape, bool marks, std::optional<RowId> cells);
    void note_change_locked(); // wakes the writer on the first change of a batch

    // The writer thread (store_writer.cpp).
    void run_writer();
    void write_round(Pending &work);
    void write_shape();
    void insert_rows(std::span<const RowId> ids);
    void write_places(); // the file's order from mirror_
    bool keys_ascend(std::span<const RowId> ids) const;
    void write_marks();
    void write_cells(std::vector<RowId> &ids);
    void write_answers(const std::vector<std::pair<RowId, int>> &answers);
    void write_facts(const ListFacts &facts);
    void wipe();
    std::int64_t key_of(RowId id) const;
    void begin();
    void commit();
    void rollback();

    StoreOptions options_;
    std::unique_ptr<sqlite::Database> db_;
    std::unique_ptr<Listener> listener_;
    ResultList *list_ = nullptr;
    std::thread writer_;

    mutable std::mutex mutex_; // guards the members down to `flush_done_`
    std::condition_variable wake_;
    std::condition_variable flushed_;
    Pending pending_;
    bool has_pending_ = false;
    std::uint64_t change_count_ = 0;
    std::chrono::steady_clock::time_point first_change_;
    bool stopping_ = false;
    bool keeping_ = false;
    StoreFailure failure_ = StoreFailure::None;
    std::optional<std::filesystem::path> moved_aside_;
    std::uint64_t flush_wanted_ = 0;
    std::uint64_t flush_done_ = 0;

    // What the file holds, as the writer knows it (the writer thread only, after attach()).
    std::vector<RowId> mirror_;  // the rows in the file, in the file's order
    std::vector<RowId> checked_; // the rows checked in the file, sorted by id
    // Keys of restored rows (sorted by id); any other row's key is key_base_ + its id.
    std::vector<std::pair<RowId, std::int64_t>> restored_keys_;
    // Answers heard for rows not yet in the file: written when the row is inserted.
    std::map<RowId, int> unplaced_answers_;
    std::int64_t key_base_ = 0;
    std::int64_t next_pos_ = 0;
    // The file holds no places: its rows stand in the order of their keys (an import's rows
    // need nothing more). Otherwise every row has its place.
    bool in_key_order_ = true;
    bool restored_ = false;
    bool in_transaction_ = false;
};

} // namespace lorvane
