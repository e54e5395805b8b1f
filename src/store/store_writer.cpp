// The writer thread: brings the file up to the list, batch by batch.
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "store/fact_names.h"
#include "store/sqlite_handle.h"
#include "store/work_list_store.h"

namespace lorvane {
namespace {

// Ids in `a` that are not in `b`; both sorted.
std::vector<RowId> minus(const std::vector<RowId> &a, const std::vector<RowId> &b)
{
    std::vector<RowId> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::vector<RowId> sorted(std::vector<RowId> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Rows read from the list under one lock: short enough not to hold up the lookups.
constexpr std::size_t kReadBatch = 1024;

bool holds(const std::vector<RowId> &sorted_ids, RowId id)
{
    return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id);
}

constexpr const char *kUpdateCells = "UPDATE rows SET c0 = ?2, c1 = ?3, c2 = ?4, c3 = ?5, c4 = ?6, c5 = ?7, c6 = ?8,"
                                     " c7 = ?9, c8 = ?10, c9 = ?11, c10 = ?12, c11 = ?13, c12 = ?14, c13 = ?15,"
                                     " c14 = ?16, c15 = ?17, c16 = ?18, c17 = ?19 WHERE key = ?1";
constexpr const char *kInsertCells =
    "INSERT OR REPLACE INTO rows(key, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16,"
    " c17, lx) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";

void bind_cells(sqlite::Statement &statement, std::int64_t key, const ResultRow &row)
{
    statement.bind(1, key);
    for (int c = 0; c < kColumnCount; ++c)
        statement.bind_blob(2 + c, row.cells[static_cast<std::size_t>(c)]);
}

} // namespace

void WorkListStore::run_writer()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || has_pending_ || flush_wanted_ > flush_done_; });
        // Gather: go on hearing changes until the list is idle for `idle_gap`, but never
        // longer than `max_delay` after the first one. A flush or a stop writes at once.
        while (has_pending_ && !stopping_ && flush_wanted_ == flush_done_) {
            const std::uint64_t seen = change_count_;
            const auto deadline = first_change_ + options_.max_delay;
            const auto wake_at = std::min(deadline, std::chrono::steady_clock::now() + options_.idle_gap);
            wake_.wait_until(lock, wake_at, [&] { return stopping_ || flush_wanted_ > flush_done_; });
            if (change_count_ == seen || std::chrono::steady_clock::now() >= deadline)
                break;
        }
        const std::uint64_t ticket = flush_wanted_;
        const bool stop = stopping_;
        Pending work = std::exchange(pending_, Pending{});
        const bool any = has_pending_;
        has_pending_ = false;
        const bool keeping = keeping_;
        lock.unlock();
        if (any && keeping)
            write_round(work);
        lock.lock();
        flush_done_ = ticket;
        flushed_.notify_all();
        if (stop && !has_pending_)
            return;
    }
}

void WorkListStore::begin()
{
    db_->exec("BEGIN");
    in_transaction_ = true;
}

void WorkListStore::commit()
{
    db_->exec("COMMIT");
    in_transaction_ = false;
}

void WorkListStore::rollback()
{
    // SQLite may have rolled back already (a full disk can do that); then this fails quietly.
    if (in_transaction_)
        sqlite3_exec(db_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
    in_transaction_ = false;
}

void WorkListStore::write_round(Pending &work)
{
    try {
        begin();
        if (work.new_list)
            wipe();
        if (work.shape || work.new_list)
            write_shape();
        if (work.marks || work.new_list)
            write_marks();
        write_cells(work.cells);
        write_answers(work.answers);
        if (work.facts)
            write_facts(*work.facts);
        sqlite::Statement stamp(*db_, "INSERT OR REPLACE INTO facts VALUES(?1, ?2)");
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        const std::string stamp_text = std::to_string(now.count());
        stamp.bind_text(1, fact_name::kSavedAt);
        stamp.bind_blob(2, stamp_text);
        stamp.run();
        commit();
    } catch (const sqlite::Error &error) {
        rollback();
        // The file stays as the last commit left it; the list goes on in memory.
        stop_keeping(error.primary() == SQLITE_FULL ? StoreFailure::DiskFull : StoreFailure::CannotOpen);
    }
}

void WorkListStore::wipe()
{
    db_->exec("DELETE FROM rows; DELETE FROM places; DELETE FROM marks");
    mirror_.clear();
    checked_.clear();
    restored_keys_.clear();
    unplaced_answers_.clear();
    key_base_ = 0;
    next_pos_ = 0;
    in_key_order_ = true;
}

std::int64_t WorkListStore::key_of(RowId id) const
{
    const auto found = std::lower_bound(restored_keys_.begin(), restored_keys_.end(), id,
                                        [](const auto &entry, RowId value) { return entry.first < value; });
    if (found != restored_keys_.end() && found->first == id)
        return found->second;
    // Keys of rows born in this session lie above every key the file held when it opened.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(key_base_) + static_cast<std::uint64_t>(id));
}

void WorkListStore::write_shape()
{
    const std::vector<RowId> now = list_->row_ids();
    // Only appended rows (the common case: an import, a lookup run adds nothing): the file's
    // rows are the list's first rows, in order.
    if (now.size() >= mirror_.size() && std::equal(mirror_.begin(), mirror_.end(), now.begin())) {
        insert_rows(std::span<const RowId>(now).subspan(mirror_.size()));
        return;
    }
    if (now.empty()) {
        wipe();
        return;
    }
    const std::vector<RowId> old_sorted = sorted(mirror_);
    const std::vector<RowId> now_sorted = sorted(now);
    const std::vector<RowId> gone = minus(old_sorted, now_sorted);
    if (!gone.empty()) {
        sqlite::Statement drop_row(*db_, "DELETE FROM rows WHERE key = ?1");
        sqlite::Statement drop_place(*db_, "DELETE FROM places WHERE key = ?1");
        sqlite::Statement drop_mark(*db_, "DELETE FROM marks WHERE key = ?1");
        for (const RowId id : gone) {
            for (sqlite::Statement *drop : {&drop_row, &drop_place, &drop_mark}) {
                drop->bind(1, key_of(id));
                drop->run();
            }
        }
        checked_ = minus(checked_, gone);
    }
    // The rows both hold, in the file's order and in the list's; new rows in the list's order.
    std::vector<RowId> kept_old;
    for (const RowId id : mirror_) {
        if (holds(now_sorted, id))
            kept_old.push_back(id);
    }
    std::vector<RowId> kept_now;
    std::vector<RowId> added;
    bool added_at_end = true;
    for (const RowId id : now) {
        if (holds(old_sorted, id)) {
            kept_now.push_back(id);
            added_at_end = added_at_end && added.empty();
        } else {
            added.push_back(id);
        }
    }
    const bool same_order = kept_old == kept_now;
    mirror_ = std::move(kept_old);
    insert_rows(added);
    if (same_order && added_at_end)
        return;
    // A sort (or rows added between others): the file's order is written again, leaving out
    // rows that vanished before they could be read.
    const std::vector<RowId> in_file = sorted(mirror_);
    std::vector<RowId> order;
    order.reserve(in_file.size());
    for (const RowId id : now) {
        if (holds(in_file, id))
            order.push_back(id);
    }
    mirror_ = std::move(order);
    write_places();
}

bool WorkListStore::keys_ascend(std::span<const RowId> ids) const
{
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (key_of(ids[i - 1]) >= key_of(ids[i]))
            return false;
    }
    return true;
}

void WorkListStore::write_places()
{
    db_->exec("DELETE FROM places");
    next_pos_ = 0;
    in_key_order_ = keys_ascend(mirror_);
    if (in_key_order_)
        return; // no place is needed while the keys give the order
    sqlite::Statement place(*db_, "INSERT INTO places VALUES(?1, ?2)");
    for (const RowId id : mirror_) {
        place.bind(1, key_of(id));
        place.bind(2, next_pos_++);
        place.run();
    }
}

void WorkListStore::insert_rows(std::span<const RowId> ids)
{
    if (ids.empty())
        return;
    sqlite::Statement cells(*db_, kInsertCells);
    sqlite::Statement place(*db_, "INSERT OR REPLACE INTO places VALUES(?1, ?2)");
    sqlite::Statement mark(*db_, "INSERT OR REPLACE INTO marks VALUES(?1)");
    const std::size_t first_new = mirror_.size();
    std::vector<RowId> read;
    std::vector<RowId> now_checked;
    // Read a batch at a time under the list's lock, so a big import holds up the lookups and the
    // window only for short moments. The whole round is one transaction, so an import is in the
    // file whole or not at all.
    for (std::size_t start = 0; start < ids.size(); start += kReadBatch) {
        const std::vector<ResultRow> rows =
            list_->rows_by_ids(ids.subspan(start, std::min(kReadBatch, ids.size() - start)));
        for (const ResultRow &row : rows) {
            // Rows deleted meanwhile are not among them; the next round sees the list without them.
            const std::int64_t key = key_of(row.id);
            bind_cells(cells, key, row);
            const auto answer = unplaced_answers_.find(row.id);
            if (answer != unplaced_answers_.end() && answer->second > 0)
                cells.bind(20, answer->second);
            else
                cells.bind_null(20);
            if (answer != unplaced_answers_.end())
                unplaced_answers_.erase(answer);
            cells.run();
            if (!in_key_order_) {
                place.bind(1, key);
                place.bind(2, next_pos_++);
                place.run();
            }
            if (row.checked) {
                mark.bind(1, key);
                mark.run();
                now_checked.push_back(row.id);
            }
            mirror_.push_back(row.id);
            read.push_back(row.id);
        }
    }
    // Rows born in this session come after every other in the keys' order, so an append keeps
    // that order; anything else needs places.
    if (in_key_order_ && !keys_ascend(std::span<const RowId>(mirror_).subspan(first_new == 0 ? 0 : first_new - 1)))
        write_places();
    // The marks of these rows are now the ones just read.
    std::sort(read.begin(), read.end());
    std::sort(now_checked.begin(), now_checked.end());
    std::vector<RowId> merged;
    const std::vector<RowId> others = minus(checked_, read);
    std::merge(others.begin(), others.end(), now_checked.begin(), now_checked.end(), std::back_inserter(merged));
    checked_ = std::move(merged);
}

void WorkListStore::write_marks()
{
    const std::vector<RowId> now = sorted(list_->checked_row_ids());
    // A row checked but not yet in the file gets its mark when it is inserted.
    sqlite::Statement set(*db_,
                          "INSERT OR IGNORE INTO marks SELECT ?1 WHERE EXISTS(SELECT 1 FROM rows WHERE key = ?1)");
    sqlite::Statement clear(*db_, "DELETE FROM marks WHERE key = ?1");
    for (const RowId id : minus(now, checked_)) {
        set.bind(1, key_of(id));
        set.run();
    }
    for (const RowId id : minus(checked_, now)) {
        clear.bind(1, key_of(id));
        clear.run();
    }
    checked_ = now;
}

void WorkListStore::write_cells(std::vector<RowId> &ids)
{
    if (ids.empty())
        return;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    sqlite::Statement update(*db_, kUpdateCells);
    for (const RowId id : ids) {
        // A row not in the file yet is written whole when it is inserted.
        const std::optional<ResultRow> row = list_->row_by_id(id);
        if (!row)
            continue;
        bind_cells(update, key_of(id), *row);
        update.run();
    }
}

void WorkListStore::write_answers(const std::vector<std::pair<RowId, int>> &answers)
{
    if (answers.empty())
        return;
    sqlite::Statement update(*db_, "UPDATE rows SET lx = ?2 WHERE key = ?1");
    for (const auto &[id, lx] : answers) {
        update.bind(1, key_of(id));
        if (lx > 0)
            update.bind(2, lx);
        else
            update.bind_null(2);
        update.run();
        // A row the file does not hold yet gets its answer when it is inserted.
        if (db_->changes() == 0)
            unplaced_answers_[id] = lx;
    }
}

void WorkListStore::write_facts(const ListFacts &facts)
{
    sqlite::Statement put(*db_, "INSERT OR REPLACE INTO facts VALUES(?1, ?2)");
    const auto write = [&](std::string_view name, std::string_view value) {
        put.bind_text(1, name);
        put.bind_blob(2, value); // an empty title is NULL, which reads back empty
        put.run();
    };
    write(fact_name::kCatalogue, std::to_string(facts.catalogue));
    write(fact_name::kThreadLimit, std::to_string(facts.thread_limit));
    write(fact_name::kSortColumn, std::to_string(facts.sort_column.value_or(-1)));
    write(fact_name::kSortDescending, facts.sort_descending ? "1" : "0");
    write(fact_name::kCheckSortDescending, facts.check_sort_descending ? "1" : "0");
    write(fact_name::kRunKind, facts.run_kind);
    write(fact_name::kSources, facts.sources);
    write(fact_name::kStep, std::to_string(facts.step));
    write(fact_name::kRunFinished, facts.run_finished ? "1" : "0");
    for (int c = 0; c < kColumnCount; ++c)
        write(std::string(fact_name::kTitlePrefix) + std::to_string(c), facts.titles[static_cast<std::size_t>(c)]);
}

} // namespace lorvane
