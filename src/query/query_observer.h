#pragma once
// What a QueryEngine tells the program around it (the main window, the command-line client).
#include <cstddef>
#include <optional>
#include <vector>

#include "query/database_kind.h"
#include "text/text.h"
#include "worklist/row_types.h"
#include "worklist/user_message.h"

namespace lorvane {

// The main window's progress bar.
struct ProgressState {
    bool visible = false;
    std::size_t maximum = 0;  // the row count when the batch started
    std::size_t position = 0; // rows of the batch handed to lookups so far, counted in list order
    friend bool operator==(const ProgressState &, const ProgressState &) = default;
};

enum class BatchKind {
    QueryAll,      // every row (查全部, first pass of the four-catalogue run)
    QuerySelected, // the checked rows (查选中, the miss commands, later passes)
};

// The engine's commands that start a run on a thread of its own.
enum class RunKind {
    QueryAll,       // 查全部
    QuerySelected,  // 查选中
    QueryMisses,    // 查询…未命中: checks the misses, then looks them up
    FourCatalogues, // 四库自动查询: checks the misses again before each later pass
    QueryFailed,    // 重查失败: checks the rows whose last lookup failed, then looks them up
    Chain,          // 一键查询 over sources the user ordered: checks the misses again before each later pass
};

// Where a four-catalogue run stood when it was taken up again (QueryEngine::four_catalogue_run).
struct FourCatalogueResume {
    std::vector<RowId> unanswered;                     // rows without a verdict: every step asks them
    DatabaseKind reached = DatabaseKind::Acquisitions; // from this step on, every miss is asked
};

// Where a chained run stood when it was taken up again (QueryEngine::chain_run).
struct ChainResume {
    std::vector<RowId> unanswered; // rows without a verdict: every step asks them
    std::size_t reached = 0;       // the step (from 0) from which on every miss is asked
};

struct BatchInfo {
    BatchKind kind = BatchKind::QueryAll;
    DatabaseKind catalogue = DatabaseKind::Acquisitions; // selected when the batch started
    Text target;                                         // the target asked (GBK name); empty: the catalogue
    std::size_t rows = 0;                                // rows it means to look up
    int retry = 0; // a four-catalogue run's step asking its failed rows again: the round (from 1)
};

enum class LookupResult {
    Answered,    // the reply's verdict (not empty) and record were written
    WrongLength, // 长度不符 written, nothing sent
    Failed,      // no whole 2xx reply, or no verdict in it: the row keeps its cells, but for its
                 // failure reason and, in a step of the four-catalogue run, a miss taken away
    Dropped,     // the row was deleted, or its ISBN cell changed, meanwhile; nothing written
    Abandoned,   // the engine shut down first; nothing written
};

struct LookupReport {
    RowId row{};
    LookupResult result = LookupResult::Failed;
    std::optional<DatabaseKind> catalogue; // of the request; none when nothing was sent or a target was asked
    bool reached_service = false;          // an answer's headers arrived
    Text verdict;                          // what the result cell got (Answered, WrongLength)
    Text status_text;                      // of the request: '200 OK' or a numbered failure text
    Text target;                           // the target asked (GBK name); empty when a catalogue was
    std::size_t found = 0;                 // a target's hit: records it holds for the ISBN
    std::size_t taken = 0;                 // and which of them (from 1) the row got
};

// Callbacks run on the engine's own threads (batch and lookup threads; the check and the first
// text of 查全部 on the caller's), one at a time per thread but several threads at once, with no lock of the engine's
// state held (progress reports are ordered by a lock of their own). An observer queues what it hears for its own thread
// and returns; it may read the engine's state and pause or resume, but must not start runs or wait on the engine from a
// callback.
class QueryObserver {
public:
    virtual ~QueryObserver() = default;
    virtual void status_changed(const Text & /*text*/) {}             // the status bar's second pane
    virtual void progress_changed(const ProgressState & /*state*/) {} // the progress bar
    virtual void catalogue_changed(DatabaseKind /*catalogue*/) {}     // turn this radio button on
    virtual void target_selected(const Text & /*name*/) {}            // a chained run's step asks a target
    virtual void thread_count_text_changed(const Text & /*text*/) {}  // the hidden thread-count box
    virtual void message(const UserMessage & /*message*/) {}          // a message box to show
    virtual void batch_started(const BatchInfo & /*batch*/) {}
    virtual void lookup_finished(const LookupReport & /*report*/) {} // after its row was written
    // The run's thread is through (also when the engine abandoned it): it sets no more marks and
    // starts no more lookups; those it started may still be writing their rows.
    virtual void run_ended(RunKind /*run*/) {}
};

} // namespace lorvane
