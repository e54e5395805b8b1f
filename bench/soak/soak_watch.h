#pragma once
// What the fault soak hears, and all it knows about the rows: it watches the work list as a view
// does (which columns of which row were written, in the exact order of the writes) and the query
// engine's reports. From those alone, without any bookkeeping of the driver's, it tells
//   - whether a row's record was written after its ISBN cell last changed (a record older than
//     the user's last edit of the ISBN is the user's change, not a misplaced record);
//   - whether a failing lookup took the record of a row whose last answer was a hit for the
//     ISBN it still holds (an erased hit);
// and it counts the lookups by outcome. It also notes when the batch the driver armed has
// started its last row, the one moment a pause can be let go again by 恢复, and which rows the
// newest lookups were handed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "query/query_observer.h"
#include "worklist/result_list.h"

namespace lorvane::soak {

struct LookupCounts {
    std::size_t sent = 0; // lookups that asked the service
    std::size_t answered = 0;
    std::size_t wrong_length = 0;
    std::size_t failed = 0;
    std::size_t dropped = 0;
    std::size_t abandoned = 0;
    // Failed lookups by what came back.
    std::size_t failed_no_answer = 0;    // no reply at all: reset or hang
    std::size_t failed_error_status = 0; // an error page
    std::size_t failed_bad_body = 0;     // a 200 reply cut off or without a verdict (garbage)
    // Failed lookups of rows whose last answer was a hit, and of those the ones that left the row
    // without its record although its ISBN had not been edited since the hit.
    std::size_t failed_relookups_of_hits = 0;
    std::size_t erased_hits = 0;
};

class SoakWatch final : public ResultListObserver, public QueryObserver {
public:
    explicit SoakWatch(const ResultList &list);

    // --- the work list (called with the list locked: only notes, never reads the list)
    void cells_changed(RowId id, std::size_t index, ColumnMask columns) override;
    void reset(ResetCause cause) override;

    // --- the query engine
    void status_changed(const Text &text) override;
    void progress_changed(const ProgressState &state) override;
    void batch_started(const BatchInfo &batch) override;
    void lookup_finished(const LookupReport &report) override;

    // Watches for the last start of the `batch_number`-th batch started from now on (0: none).
    void arm_last_start(int batch_number);
    // Whether the armed batch has started its last row (it reported its last position, or its
    // end text, which comes only after every start).
    bool last_start_seen() const { return last_start_seen_.load(); }
    BatchKind armed_batch_kind() const;

    // The row handed to a lookup `back` starts before the newest one (0: the newest), as the
    // progress reports name them; nullopt before the first start of a batch.
    std::optional<RowId> recently_started(std::size_t back) const;

    LookupCounts counts() const;
    void reset_counts();

    // Whether the record `row` holds was written before its ISBN cell last changed.
    bool record_predates_isbn_edit(RowId row) const;
    // Forgets every row (before the memory reading at the end).
    void forget_rows();

private:
    struct RowState {
        std::uint64_t isbn_edit = 0;    // step of the last write of column 1 alone (an edit)
        std::uint64_t record_write = 0; // step of the last write of column 5 (a lookup's)
        std::uint64_t hit_write = 0;    // step of the write of the last answer that was a hit
        bool hit = false;               // the last lookup that wrote the row answered 命中
    };
    void note_last_start();

    const ResultList &list_;
    std::vector<Text> end_texts_; // the batches' end texts without their stamp

    mutable std::mutex mutex_;
    std::uint64_t step_ = 0;
    std::unordered_map<std::uint64_t, RowState> rows_;
    LookupCounts counts_;
    int armed_batch_ = 0;
    int batches_since_arming_ = 0;
    BatchKind armed_kind_ = BatchKind::QueryAll;
    std::vector<RowId> batch_rows_; // the rows of the newest batch, as positions count them

    std::atomic<bool> last_start_seen_{false};
    std::atomic<std::size_t> last_position_{0};
};

} // namespace lorvane::soak
