#pragma once
// QueryEngine: runs the MARC lookups of the work list on up to the thread limit of parallel
// lookups, refilling a freed place at once, and the batch runs that start them (查全部, 查选中,
// the four miss commands, the four-catalogue run), each on a thread of its own so that the
// caller never waits on the network. It reports status texts, the progress bar, catalogue
// changes and message boxes through its observer.
//
// Lookups write their rows by id: a row deleted, sorted or re-imported during a run never gets
// another book's result. Destroying the engine while lookups run abandons them safely: requests
// are cancelled, holds cut short, nothing more is written, and every thread is joined.
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "query/database_kind.h"
#include "query/lookup_source.h"
#include "query/query_observer.h"
#include "query/query_settings.h"
#include "worklist/result_list.h"

namespace lorvane {

namespace query_internal {
class EngineCore;
}

// The bound of the thread-count check of 查全部, and its message (title 错误).
inline constexpr int kThreadCountBound = 50;

class QueryEngine final {
public:
    // `list` must outlive the engine. The observer (none: nullptr) must outlive it too, or be
    // replaced while no batch runs.
    QueryEngine(ResultList &list, QuerySettings settings, QueryObserver *observer = nullptr);
    ~QueryEngine(); // shutdown()
    QueryEngine(const QueryEngine &) = delete;
    QueryEngine &operator=(const QueryEngine &) = delete;

    void set_observer(QueryObserver *observer);

    // The catalogue radio buttons. set_catalogue is the user's click (not reported back);
    // the runs that switch catalogues report catalogue_changed.
    DatabaseKind catalogue() const;
    void set_catalogue(DatabaseKind catalogue);
    // The source of the next lookups: a catalogue (as set_catalogue) or a target, whose own
    // connection limit and pause then bound and space its lookups. Not reported back.
    LookupSource source() const;
    void set_source(const LookupSource &source);

    // The hidden thread-count box and `ThreadLimit` (its number by the text-to-number rule).
    Text thread_count_text() const;
    void set_thread_count_text(const Text &text);
    int thread_limit() const;

    // 查全部: the thread-count check (a limit above kThreadCountBound shows 线程不能超过50 and
    // sets the box to "50"), the text "   正在查询...", then the query-all batch on its own thread.
    void start_query_all();
    // 查选中: the checked rows, in the selected catalogue; an empty list shows 超级列表框还是空的哦!.
    void query_selected();
    // 查询…未命中: select the misses, turn the catalogue on, pause (not for 采访库), query them.
    void query_misses(DatabaseKind catalogue);
    // The same in any source: select the misses, make `source` the source, query them.
    void query_misses(const LookupSource &source);
    // 重查失败: checks exactly the rows whose last lookup failed (a reason in column 10, written
    // with QuerySettings::failure_notes), then looks them up in the selected catalogue as
    // 查选中 does.
    void query_failed();
    // 四库自动查询: all rows in 采访库, then the misses in Calis库, 国图库 and 历史库. In each step
    // the rows whose lookup failed are asked again there (QuerySettings::step_retries); a row
    // still failing ends the run with no verdict and its reason, not as a miss.
    // With `resume`, a run taken up again (lorvane-cli --store): its first step asks only the
    // rows without a verdict, and a step before the one the run had reached asks only those of
    // its misses that were without one.
    void four_catalogue_run(std::optional<FourCatalogueResume> resume = std::nullopt);
    // 一键查询 over `sources` in the user's order (catalogues and targets): all rows in the first,
    // the misses in each next one, each step as the four-catalogue run's. With `resume`, a run
    // taken up again as four_catalogue_run takes one up.
    void chain_run(std::vector<LookupSource> sources, std::optional<ChainResume> resume = std::nullopt);

    // 暂停 and 恢复: hold and let go the most recently started lookup at its next safe point;
    // it keeps its place meanwhile. Pauses count: two need two resumes. Once a later lookup has
    // started, 恢复 acts on that one and the held lookup stays held.
    void pause_lookups();
    void resume_lookups();

    // `ActiveLookups`: lookups that hold a place (held ones included).
    std::size_t active_lookups() const;
    // Lookups that 暂停 holds at a safe point right now.
    std::size_t held_lookups() const;

    // Waits until no batch runs and no lookup holds a place; false when `timeout` passed first.
    bool wait_idle(std::chrono::milliseconds timeout = std::chrono::hours(24));

    // Abandons every run and lookup and joins their threads (within about a second). The engine
    // starts nothing afterwards. Idempotent.
    void shutdown();

private:
    template <class Work>
    void start_batch(RunKind run, Work work);
    void reap_finished_batches();

    std::unique_ptr<query_internal::EngineCore> core_;

    struct BatchThread {
        std::thread thread;
        bool done = false;
    };
    std::mutex batches_mutex_;
    std::list<BatchThread> batches_;
    bool shut_down_ = false;
};

} // namespace lorvane
