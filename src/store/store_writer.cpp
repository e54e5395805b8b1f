// The writer thread: brings the file up to the list, batch by batch.
#include <sqlite3.h>

#include <algorithm>
#include <string>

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

bool holds(const std::vector<RowId> &sorted_ids, RowId id)
{
    return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id);
}

constexpr const char *kUpdateCells = "UPDATE rows SET c0 = ?2, c1 = ?3, c2 = ?4, c3 = ?5, c4 = ?6, c5 = ?7, c6 = ?8,"
                                     " c7 = ?9, c8 = ?10, c9 = ?11, c10 = ?12, c11 = ?13, c12 = ?14, c13 = ?15,"
                                     " c14 = ?16, c15 = ?17, c16 = ?18, c17 = ?19 WHERE key = ?1";
constexpr const char *kInsertCells = "INSERT OR REPLACE INTO rows VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10,"
                                     " ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";

void bind_cells(sqlite::Statement &statement, std::int64_t key, const ResultRow &row)
{
    statement.bind(1, key);
    for (int c = 0; c < kColumnCount; ++c)
        statement.bind_blob(2 + c, row.cells[static_cast<std::size_t>(c)]);
}

} // namespace

void WorkListStore::run_writer()
{
    if (options_.writer_start)
        options_.writer_start();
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
        if (work.facts)
            write_facts(*work.facts);
        sqlite::Statement stamp(*db_, "INSERT OR REPLACE INTO facts VALUES('saved_at', ?1)");
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        const std::string stamp_text = std::to_string(now.count());
        stamp.bind_blob(1, stamp_text);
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
    db_->exec("DELETE FROM rows; DELETE FROM places");
    mirror_.clear();
    checked_.clear();
    restored_keys_.clear();
    key_base_ = 0;
    next_pos_ = 0;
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
        for (const RowId id : gone) {
            drop_row.bind(1, key_of(id));
            drop_row.run();
            drop_place.bind(1, key_of(id));
            drop_place.run();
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
    // A sort (or rows added between others): every place is written again, in the list's
    // order, leaving out rows that vanished before they could be read.
    const std::vector<RowId> in_file = sorted(mirror_);
    std::vector<RowId> order;
    order.reserve(in_file.size());
    for (const RowId id : now) {
        if (holds(in_file, id))
            order.push_back(id);
    }
    sqlite::Statement place(*db_, "UPDATE places SET pos = ?2 WHERE key = ?1");
    for (std::size_t i = 0; i < order.size(); ++i) {
        place.bind(1, key_of(order[i]));
        place.bind(2, static_cast<std::int64_t>(i));
        place.run();
    }
    mirror_ = std::move(order);
    next_pos_ = static_cast<std::int64_t>(mirror_.size());
}

void WorkListStore::insert_rows(std::span<const RowId> ids)
{
    if (ids.empty())
        return;
    sqlite::Statement cells(*db_, kInsertCells);
    sqlite::Statement place(*db_, "INSERT OR REPLACE INTO places VALUES(?1, ?2, ?3)");
    std::vector<RowId> read;
    std::vector<RowId> now_checked;
    const std::size_t batch = std::max<std::size_t>(options_.rows_per_batch, 1);
    for (std::size_t done = 0; done < ids.size();) {
        const std::size_t end = std::min(done + batch, ids.size());
        for (std::size_t i = done; i < end; ++i) {
            // One short lock per row: a big import never holds up the lookups or the window.
            const std::optional<ResultRow> row = list_->row_by_id(ids[i]);
            if (!row)
                continue; // deleted meanwhile; the next batch sees the list without it
            const std::int64_t key = key_of(ids[i]);
            bind_cells(cells, key, *row);
            cells.run();
            place.bind(1, key);
            place.bind(2, next_pos_++);
            place.bind(3, row->checked ? 1 : 0);
            place.run();
            mirror_.push_back(ids[i]);
            read.push_back(ids[i]);
            if (row->checked)
                now_checked.push_back(ids[i]);
        }
        done = end;
        // A long import is committed batch by batch, so the file grows while it goes on.
        if (done < ids.size()) {
            commit();
            begin();
        }
    }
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
    sqlite::Statement mark(*db_, "UPDATE places SET checked = ?2 WHERE key = ?1");
    for (const auto &[ids, value] : {std::pair{minus(now, checked_), 1}, std::pair{minus(checked_, now), 0}}) {
        for (const RowId id : ids) {
            mark.bind(1, key_of(id));
            mark.bind(2, value);
            mark.run();
        }
    }
    // Rows checked but not yet in the file get their mark when they are inserted.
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

void WorkListStore::write_facts(const ListFacts &facts)
{
    sqlite::Statement put(*db_, "INSERT OR REPLACE INTO facts VALUES(?1, ?2)");
    const auto write = [&](const std::string &name, std::string_view value) {
        put.bind_text(1, name);
        put.bind_blob(2, value); // an empty title is NULL, which reads back empty
        put.run();
    };
    write("catalogue", std::to_string(facts.catalogue));
    write("thread_limit", std::to_string(facts.thread_limit));
    write("sort_column", std::to_string(facts.sort_column.value_or(-1)));
    write("sort_descending", facts.sort_descending ? "1" : "0");
    write("check_sort_descending", facts.check_sort_descending ? "1" : "0");
    write("run_kind", facts.run_kind);
    write("run_finished", facts.run_finished ? "1" : "0");
    for (int c = 0; c < kColumnCount; ++c)
        write("title." + std::to_string(c), facts.titles[static_cast<std::size_t>(c)]);
}

} // namespace lorvane
