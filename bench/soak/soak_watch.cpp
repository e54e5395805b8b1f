/*
 * Watches the work list's cell writes and the query engine's reports so the soak can judge each
 * row and count lookups without the driver's bookkeeping. cells_changed stamps each write with a
 * rising step_, so record writes and ISBN edits can be ordered; lookup_finished compares those
 * steps when a failure empties a record. batch_started snapshots the list's row order, and
 * progress positions index into it to name recent rows. arm_last_start picks a batch counted from
 * that call; progress_changed or status_changed then raise last_start_seen_ once that batch
 * reports its final position or an end text.
 */
#include "soak_watch.h"

#include "query/database_kind.h"
#include "worklist/result_classification.h"
#include "worklist/status_texts.h"

namespace lorvane::soak {

namespace {

std::uint64_t key(RowId id)
{
    return static_cast<std::uint64_t>(id);
}

bool ends_with(std::string_view text, std::string_view end)
{
    // The size check comes first because substr throws when its start is past the end.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

SoakWatch::SoakWatch(const ResultList &list) : list_(list)
{
    for (DatabaseKind kind : kAllCatalogues) {
        const Text name = catalogue_status_text_name(kind);
        // The empty first argument leaves only the catalogue's trailing text, which status_changed
        // matches as a suffix.
        end_texts_.push_back(status_query_all_finished("", name));
        end_texts_.push_back(status_query_checked_finished("", name));
    }
}

void SoakWatch::cells_changed(RowId id, std::size_t, ColumnMask columns)
{
    std::lock_guard lock(mutex_);
    RowState &row = rows_[key(id)];
    // One counter for every row orders all writes. For example, an ISBN edit at step 3 and a
    // record write at step 5 mean the record is newer.
    ++step_;
    // A write that touches both columns counts as a record write only, never as an ISBN edit.
    if (columns & column_bit(column::kMarc))
        row.record_write = step_;
    else if (columns & column_bit(column::kIsbn))
        row.isbn_edit = step_;
}

void SoakWatch::reset(ResetCause cause)
{
    // Other reset causes keep the row states, so steps stay comparable across them.
    if (cause != ResetCause::Cleared)
        return;
    std::lock_guard lock(mutex_);
    rows_.clear(); // every id is dead for good
}

void SoakWatch::status_changed(const Text &text)
{
    bool armed_end = false;
    {
        std::lock_guard lock(mutex_);
        // Only the arming is read under the lock; the suffix test below runs without it and sets
        // an atomic flag.
        armed_end = armed_batch_ != 0 && batches_since_arming_ == armed_batch_;
    }
    if (!armed_end)
        return;
    for (const Text &end : end_texts_)
        if (ends_with(text, end))
            last_start_seen_.store(true);
}

void SoakWatch::progress_changed(const ProgressState &state)
{
    if (!state.visible || state.position == 0)
        return;
    // Stored even when nothing is armed, because recently_started reads it for any batch.
    last_position_.store(state.position);
    if (state.position != state.maximum)
        return;
    std::lock_guard lock(mutex_);
    if (armed_batch_ != 0 && batches_since_arming_ == armed_batch_)
        last_start_seen_.store(true);
}

void SoakWatch::batch_started(const BatchInfo &batch)
{
    // A batch takes its rows in list order just before it says so; a progress position counts
    // in them. The list is read before the watch's lock is taken (see lookup_finished).
    std::vector<RowId> rows = list_.row_ids();
    // Zeroed so recently_started gives nullopt until the new batch reports its first position.
    last_position_.store(0);
    std::lock_guard lock(mutex_);
    batch_rows_ = std::move(rows);
    if (armed_batch_ == 0)
        return;
    // The count keeps rising after the armed batch, so later batches never match it again.
    ++batches_since_arming_;
    if (batches_since_arming_ == armed_batch_)
        armed_kind_ = batch.kind;
}

void SoakWatch::lookup_finished(const LookupReport &report)
{
    // Read before taking the watch's lock: the list calls cells_changed with its own lock held.
    std::optional<Text> record_after;
    if (report.result == LookupResult::Failed)
        record_after = list_.cell_by_id(report.row, column::kMarc);

    std::lock_guard lock(mutex_);
    if (report.catalogue)
        ++counts_.sent;
    RowState *row = nullptr;
    // find rather than operator[] means a row that was never written gets no state here.
    if (auto found = rows_.find(key(report.row)); found != rows_.end())
        row = &found->second;
    switch (report.result) {
    case LookupResult::Answered:
        ++counts_.answered;
        if (row) {
            // hit_write snapshots the record step of this answer, so later ISBN edits can be
            // compared against it.
            row->hit = is_hit(report.verdict) && !is_miss(report.verdict);
            row->hit_write = row->record_write; // this lookup's write: one lookup per row at a time
        }
        break;
    case LookupResult::WrongLength:
        ++counts_.wrong_length;
        if (row)
            row->hit = false;
        break;
    case LookupResult::Failed:
        ++counts_.failed;
        // A failure is split by what came back: no reply, a "200" status whose body was unusable,
        // or any other status.
        if (!report.reached_service)
            ++counts_.failed_no_answer;
        else if (report.status_text.starts_with("200"))
            ++counts_.failed_bad_body;
        else
            ++counts_.failed_error_status;
        if (row && row->hit && record_after) {
            ++counts_.failed_relookups_of_hits;
            // An ISBN edited since the hit makes the old record the user's business, not an erasure.
            if (record_after->empty() && row->isbn_edit < row->hit_write)
                ++counts_.erased_hits;
            if (record_after->empty())
                row->hit = false;
        }
        break;
    case LookupResult::Dropped:
        ++counts_.dropped;
        break;
    case LookupResult::Abandoned:
        ++counts_.abandoned;
        break;
    }
}

void SoakWatch::arm_last_start(int batch_number)
{
    std::lock_guard lock(mutex_);
    // Zero disarms, since every check needs armed_batch_ to be non-zero.
    armed_batch_ = batch_number;
    batches_since_arming_ = 0;
    last_start_seen_.store(false);
}

std::optional<RowId> SoakWatch::recently_started(std::size_t back) const
{
    const std::size_t position = last_position_.load();
    std::lock_guard lock(mutex_);
    // Positions are 1-based: at position 5, back 2 gives batch_rows_[2]. The second test keeps a
    // position beyond the snapshot from indexing past its end.
    if (position <= back || position - back > batch_rows_.size())
        return std::nullopt;
    return batch_rows_[position - 1 - back];
}

BatchKind SoakWatch::armed_batch_kind() const
{
    std::lock_guard lock(mutex_);
    return armed_kind_;
}

LookupCounts SoakWatch::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

void SoakWatch::reset_counts()
{
    std::lock_guard lock(mutex_);
    counts_ = {};
}

bool SoakWatch::record_predates_isbn_edit(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = rows_.find(key(row));
    // Strictly newer edit only; an unknown row, or equal steps, answer false.
    return found != rows_.end() && found->second.isbn_edit > found->second.record_write;
}

void SoakWatch::forget_rows()
{
    std::lock_guard lock(mutex_);
    // Swapping with empty containers frees their storage, which clear() would keep.
    std::unordered_map<std::uint64_t, RowState>().swap(rows_);
    std::vector<RowId>().swap(batch_rows_);
}

} // namespace lorvane::soak
