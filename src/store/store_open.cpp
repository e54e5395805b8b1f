// Opening the file, restoring from it, and the calls the list's side makes.
#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "store/fact_names.h"
#include "store/sqlite_handle.h"
#include "store/store_paths.h"
#include "store/store_schema.h"
#include "store/work_list_store.h"

namespace lorvane {
namespace {

// Only the primary byte is compared, so SQLITE_BUSY_SNAPSHOT (517) becomes Locked just as plain
// SQLITE_BUSY (5) does. Damaged is the one result that makes the callers move the file aside and
// open a fresh one.
StoreFailure classify(int code)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFailure::Locked;
    case SQLITE_FULL:
        return StoreFailure::DiskFull;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return StoreFailure::Damaged; // met only once the file is known to be ours
    default:                          // SQLITE_IOERR, SQLITE_CANTOPEN, SQLITE_READONLY, SQLITE_PERM, SQLITE_NOMEM, ...
        // Not the file's fault, or not known to be: it is kept for a later start.
        return StoreFailure::CannotOpen;
    }
}

// The kept rows with their marks: in the keys' order while the file holds no places.
constexpr const char *kRestoreInKeyOrder =
    "SELECT r.key, m.key IS NOT NULL, r.c0, r.c1, r.c2, r.c3, r.c4, r.c5, r.c6, r.c7, r.c8, r.c9, r.c10, r.c11,"
    " r.c12, r.c13, r.c14, r.c15, r.c16, r.c17, r.lx FROM rows r LEFT JOIN marks m ON m.key = r.key ORDER BY r.key";
// Chosen when places has rows. The inner join keeps only rows that have a place, in the order of
// their places.
constexpr const char *kRestoreInPlaceOrder =
    "SELECT r.key, m.key IS NOT NULL, r.c0, r.c1, r.c2, r.c3, r.c4, r.c5, r.c6, r.c7, r.c8, r.c9, r.c10, r.c11,"
    " r.c12, r.c13, r.c14, r.c15, r.c16, r.c17, r.lx FROM places p JOIN rows r ON r.key = p.key"
    " LEFT JOIN marks m ON m.key = r.key ORDER BY p.pos";

// Accepts only a whole decimal number with an optional leading minus. "12" gives 12, while "12a",
// " 12", "" or a value beyond int64 give nullopt.
std::optional<std::int64_t> to_integer(std::string_view bytes)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

// Counts what the list reports; runs under the list's lock, so it only takes the store's own
// short lock, and nothing at all once the store has stopped keeping.
class WorkListStore::Listener final : public ResultListObserver {
public:
    explicit Listener(WorkListStore &store) : store_(store) {}
    // Cleared by stop_keeping and detach, so list callbacks stop reaching the store. Relaxed
    // ordering is enough because heard() checks keeping_ again under mutex_.
    std::atomic<bool> active{false};

    // Inserts, removals and resets count as shape changes. A cell change names only its row, and a
    // mark change touches only the marks.
    void rows_inserted(IndexRange) override { note(true, false, std::nullopt); }
    void rows_removed(std::span<const IndexRange>) override { note(true, false, std::nullopt); }
    void cells_changed(RowId id, std::size_t, ColumnMask) override { note(false, false, id); }
    void marks_changed(IndexRange) override { note(false, true, std::nullopt); }
    void reset(ResetCause) override { note(true, false, std::nullopt); }

private:
    void note(bool shape, bool marks, std::optional<RowId> cells)
    {
        if (active.load(std::memory_order_relaxed))
            store_.heard(shape, marks, cells);
    }
    WorkListStore &store_;
};

WorkListStore::WorkListStore(StoreOptions options)
    : options_(std::move(options)), listener_(std::make_unique<Listener>(*this))
{
    const StoreFailure failure = open_or_replace();
    {
        std::lock_guard lock(mutex_);
        // keeping_ follows whether a connection survived. After Damaged a fresh file is already
        // open, so the store keeps the list while still reporting that the old file was moved.
        keeping_ = db_ != nullptr;
    }
    // Heard from the start, so a change made between restore() and attach() is not missed.
    listener_->active = db_ != nullptr;
    if (failure != StoreFailure::None)
        report(failure);
}

WorkListStore::~WorkListStore()
{
    detach();
}

StoreFailure WorkListStore::open_file()
{
    const std::filesystem::path &file = options_.file;
    // An empty path means the list lives in memory only, and this is reported as CannotOpen.
    if (file.empty() || !make_store_folder(file))
        return StoreFailure::CannotOpen;
    // Made here rather than by SQLite so that it is the owner's alone from the start; the
    // journal SQLite adds beside it takes the same mode.
    switch (platform::create_owner_only_file(file)) {
    case platform::CreateResult::Created:
    case platform::CreateResult::AlreadyThere:
        break;
    case platform::CreateResult::DiskFull:
        return StoreFailure::DiskFull;
    case platform::CreateResult::Failed:
        return StoreFailure::CannotOpen;
    }
    try {
        // The file was just made or already existed, and Database never creates one. If the file
        // vanished in between, the open fails instead of making a file with default permissions.
        db_ = std::make_unique<sqlite::Database>(file, options_.vfs);
        // Exclusive locking mode: the first write below takes the file's lock and the
        // connection keeps it until it closes, so a second instance finds the file busy.
        // Set before WAL, so the WAL index lives in memory instead of a shared -shm file.
        db_->exec("PRAGMA locking_mode = EXCLUSIVE");
        // A file that is not ours, or from a newer program, is not touched at all, not even by
        // the switch to WAL.
        switch (check_store_schema(*db_)) {
        case SchemaState::Ready:
            break;
        case SchemaState::Newer:
            // Newer is closed without any change and reported as CannotOpen, not as NotOurs.
            db_.reset();
            return StoreFailure::CannotOpen;
        case SchemaState::NotOurs:
            db_.reset();
            return StoreFailure::NotOurs;
        }
        db_->exec("PRAGMA journal_mode = WAL");
        db_->exec("PRAGMA synchronous = NORMAL");
        // A negative cache_size is in KiB, so -65536 asks for 64 MiB of page cache.
        // wal_autocheckpoint counts pages.
        db_->exec("PRAGMA cache_size = -65536");
        db_->exec("PRAGMA wal_autocheckpoint = 16384");
        // Zero or less keeps SQLite's own limit. Writes past a positive limit fail with
        // SQLITE_FULL, which classify turns into DiskFull.
        if (options_.max_page_count > 0)
            db_->exec(("PRAGMA max_page_count = " + std::to_string(options_.max_page_count)).c_str());
        // The empty exclusive transaction takes the write lock now, and exclusive mode keeps it. A
        // second instance therefore meets SQLITE_BUSY here, which becomes Locked.
        db_->exec("BEGIN EXCLUSIVE; COMMIT");
        // Migration runs only once the lock is held.
        migrate_store_schema(*db_);
        // Keys for new rows start after the largest kept key. An empty table gives coalesce(NULL,
        // -1) + 1 = 0, and keys 0 to 4 give 5. next_pos_ follows the same rule for places.
        key_base_ = db_->scalar("SELECT coalesce(max(key), -1) + 1 FROM rows");
        next_pos_ = db_->scalar("SELECT coalesce(max(pos), -1) + 1 FROM places");
        in_key_order_ = next_pos_ == 0;
    } catch (const sqlite::Error &error) {
        db_.reset();
        // Any error leaves db_ empty, so a failed open never leaves a half-configured connection
        // behind.
        return classify(error.code());
    }
    return StoreFailure::None;
}

// Only Damaged leads to a second try. If the fresh file opens, Damaged is still returned so that
// the move gets reported. If the move fails, the old file stays and the result is CannotOpen.
StoreFailure WorkListStore::open_or_replace()
{
    const StoreFailure first = open_file();
    if (first != StoreFailure::Damaged)
        return first;
    move_aside();
    if (!moved_aside_)
        return StoreFailure::CannotOpen;
    const StoreFailure again = open_file();
    return again == StoreFailure::None ? StoreFailure::Damaged : again;
}

void WorkListStore::move_aside()
{
    // Closing first ends the connection's lock and its hold on the file before the file is
    // renamed.
    db_.reset();
    const std::filesystem::path &file = options_.file;
    const std::filesystem::path target = damaged_file_name(file, std::chrono::system_clock::now());
    // After a failed move, moved_aside_ stays unset, and the callers take that as the file still
    // being in place.
    if (!platform::move_file(file, target))
        return;
    // The journal goes with it, under the name SQLite would look for beside the moved file.
    std::error_code error;
    // Each side file is moved only if it exists. A failed side move is ignored because the main
    // file has already been moved.
    for (const char *suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path moved = target;
        moved += suffix;
        if (std::filesystem::exists(side, error))
            platform::move_file(side, moved);
    }
    std::lock_guard lock(mutex_);
    // Written under mutex_ because moved_aside() reads it under the same lock.
    moved_aside_ = target;
}

void WorkListStore::report(StoreFailure failure)
{
    {
        std::lock_guard lock(mutex_);
        failure_ = failure;
    }
    // The callback runs outside mutex_, so it may call keeping() or failure() without a deadlock
    // on the non-recursive mutex.
    if (options_.on_failure)
        options_.on_failure(failure, store_failure_text(failure));
}

void WorkListStore::stop_keeping(StoreFailure failure)
{
    // Turned off first, so list callbacks stop queueing work before the pending batch is dropped.
    listener_->active = false;
    {
        std::lock_guard lock(mutex_);
        keeping_ = false;
        pending_ = {};
        has_pending_ = false;
    }
    // Any flush() waiting now sees keeping_ false and returns false.
    flushed_.notify_all();
    report(failure);
}

bool WorkListStore::keeping() const
{
    std::lock_guard lock(mutex_);
    return keeping_;
}

StoreFailure WorkListStore::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

std::optional<std::filesystem::path> WorkListStore::moved_aside() const
{
    std::lock_guard lock(mutex_);
    return moved_aside_;
}

ResultListObserver &WorkListStore::observer()
{
    return *listener_;
}

RestoredList WorkListStore::restore(ResultList &list)
{
    RestoredList result;
    // Restores only once, only before attach, only from an open file and only into an empty list.
    // Any other call returns an empty result and changes nothing.
    if (!db_ || list_ || restored_ || !list.empty())
        return result;
    try {
        // Without places the keys give the order; otherwise every row has its place.
        in_key_order_ = db_->scalar("SELECT NOT EXISTS(SELECT 1 FROM places)") != 0;
        sqlite::Statement rows(*db_, in_key_order_ ? kRestoreInKeyOrder : kRestoreInPlaceOrder);
        std::array<CellWrite, kColumnCount> writes;
        while (rows.step()) {
            std::size_t count = 0;
            // Cell c is result column 2 + c, after the key and the mark flag. Empty or NULL cells
            // are left out, so a row with only c0 and c5 set ends with count 2.
            for (int c = 0; c < kColumnCount; ++c) {
                const std::string_view bytes = rows.blob(2 + c);
                if (!bytes.empty())
                    writes[count++] = {c, bytes};
            }
            const bool checked = rows.integer(1) != 0;
            // The views in writes point into the statement's current row, which the next step
            // replaces.
            const RowId id = list.append_row(std::span<const CellWrite>(writes.data(), count), checked);
            restored_keys_.emplace_back(id, rows.integer(0));
            // lx is the result column just after the last cell. NULL reads as 0 and is skipped,
            // like any value that is not above zero.
            if (const std::int64_t lx = rows.integer(2 + kColumnCount); lx > 0)
                result.answered_by.emplace_back(id, static_cast<int>(lx));
            mirror_.push_back(id);
            if (checked)
                checked_.push_back(id);
        }
        // Sorted only after every row is read, since rows arrive in place or key order rather than
        // by id.
        std::sort(restored_keys_.begin(), restored_keys_.end());
        std::sort(checked_.begin(), checked_.end());
        result.rows = mirror_.size();

        // Facts are handed back only when some fact other than the save time was read. A file
        // holding nothing but kSavedAt gives no facts.
        ListFacts facts;
        bool any_fact = false;
        sqlite::Statement read_facts(*db_, "SELECT name, value FROM facts");
        while (read_facts.step()) {
            const std::string_view name = read_facts.blob(0);
            const std::string_view value = read_facts.blob(1);
            // Facts that need a number and do not parse are skipped, which leaves their default in
            // facts.
            const std::optional<std::int64_t> number = to_integer(value);
            if (name == fact_name::kSavedAt && number) {
                // The value is taken as milliseconds since the system clock's epoch.
                result.saved_at = std::chrono::system_clock::time_point(std::chrono::milliseconds(*number));
                continue;
            }
            any_fact = true;
            if (name == fact_name::kCatalogue && number)
                facts.catalogue = static_cast<int>(*number);
            else if (name == fact_name::kThreadLimit && number)
                facts.thread_limit = static_cast<int>(*number);
            else if (name == fact_name::kSortColumn && number && *number >= 0)
                facts.sort_column = static_cast<int>(*number);
            else if (name == fact_name::kSortDescending)
                facts.sort_descending = value == "1";
            else if (name == fact_name::kCheckSortDescending)
                facts.check_sort_descending = value == "1";
            else if (name == fact_name::kRunKind)
                facts.run_kind = Text(value);
            else if (name == fact_name::kSources)
                facts.sources = Text(value);
            else if (name == fact_name::kStep && number)
                facts.step = static_cast<int>(*number);
            else if (name == fact_name::kRunFinished)
                facts.run_finished = value == "1";
            else if (name.starts_with(fact_name::kTitlePrefix)) {
                // The column number follows the prefix: the prefix followed by "3" puts the title
                // in titles[3]. Numbers outside 0 to kColumnCount - 1 are dropped.
                const std::optional<std::int64_t> column = to_integer(name.substr(fact_name::kTitlePrefix.size()));
                if (column && *column >= 0 && *column < kColumnCount)
                    facts.titles[static_cast<std::size_t>(*column)] = Text(value);
            }
        }
        if (any_fact)
            result.facts = facts;
    } catch (const sqlite::Error &error) {
        // Everything added from this file is undone, so a failed restore leaves the list as empty
        // as it was on entry.
        list.clear();
        mirror_.clear();
        checked_.clear();
        restored_keys_.clear();
        result.answered_by.clear();
        StoreFailure failure = classify(error.code());
        // A damaged file is replaced just as at open. restored_ stays false, so a later attach
        // marks the fresh file as a new list.
        if (failure == StoreFailure::Damaged) {
            move_aside();
            const StoreFailure again = moved_aside_ ? open_file() : StoreFailure::CannotOpen;
            failure = again == StoreFailure::None ? StoreFailure::Damaged : again;
        } else {
            // Other failures close the connection, and the list then lives in memory only.
            db_.reset();
        }
        {
            std::lock_guard lock(mutex_);
            keeping_ = db_ != nullptr;
        }
        listener_->active = db_ != nullptr;
        report(failure);
        return {};
    }
    restored_ = true;
    return result;
}

void WorkListStore::attach(ResultList &list)
{
    // A second attach is ignored. list_ is set even when not keeping, and this blocks any later
    // restore.
    if (list_)
        return;
    list_ = &list;
    {
        std::lock_guard lock(mutex_);
        if (!keeping_)
            return;
        // The first batch compares the file with the list as it stands; a file that was not
        // restored into it starts over.
        pending_.shape = true;
        pending_.marks = true;
        pending_.new_list = !restored_;
        has_pending_ = true;
        first_change_ = std::chrono::steady_clock::now();
    }
    listener_->active = true;
    // The writer starts only when keeping. Otherwise detach finds no joinable thread and returns
    // at once.
    writer_ = std::thread(&WorkListStore::run_writer, this);
}

void WorkListStore::detach()
{
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_, so heard() drops later changes and flush() stops waiting.
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    listener_->active = false;
    // Releases flush() callers, whose predicate now sees stopping_.
    flushed_.notify_all();
}

void WorkListStore::heard(bool shape, bool marks, std::optional<RowId> cells)
{
    std::lock_guard lock(mutex_);
    if (!keeping_ || stopping_)
        return;
    // Flags accumulate until the batch is taken, so one shape change among many cell changes marks
    // the whole batch as a shape change.
    pending_.shape = pending_.shape || shape;
    pending_.marks = pending_.marks || marks;
    if (cells)
        pending_.cells.push_back(*cells);
    note_change_locked();
}

void WorkListStore::note_change_locked()
{
    // Counts every change, including those that join a batch already pending.
    ++change_count_;
    // Only the first change of a batch stamps the time and wakes the writer. first_change_
    // therefore tells how long the oldest unsaved change has waited.
    if (!has_pending_) {
        has_pending_ = true;
        first_change_ = std::chrono::steady_clock::now();
        wake_.notify_one();
    }
}

void WorkListStore::set_facts(const ListFacts &facts)
{
    std::lock_guard lock(mutex_);
    if (!keeping_)
        return;
    // Only the latest facts are kept, and an unsaved earlier set is replaced.
    pending_.facts = facts;
    note_change_locked();
}

void WorkListStore::note_answered_by(RowId id, int lx)
{
    std::lock_guard lock(mutex_);
    if (!keeping_)
        return;
    pending_.answers.emplace_back(id, lx);
    note_change_locked();
}

void WorkListStore::start_new_list()
{
    std::lock_guard lock(mutex_);
    if (!keeping_)
        return;
    // Sets the same three flags that attach sets for a list that was not restored.
    pending_.new_list = true;
    pending_.shape = true;
    pending_.marks = true;
    note_change_locked();
}

bool WorkListStore::flush()
{
    std::unique_lock lock(mutex_);
    if (!writer_.joinable() || stopping_ || !keeping_)
        return false;
    // Each call takes a new ticket and is done once flush_done_ reaches it. One written batch can
    // therefore satisfy several waiting callers.
    const std::uint64_t ticket = ++flush_wanted_;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return flush_done_ >= ticket || !keeping_ || stopping_; });
    // False when keeping stopped or stopping_ was set before the ticket was reached.
    return keeping_ && flush_done_ >= ticket;
}

} // namespace lorvane
