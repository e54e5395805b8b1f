#pragma once
// QueryBridge: the query engine's observer for the main window. The engine calls it on its own
// threads; it carries each report to the GUI thread as a queued call and returns at once.
// Status texts, catalogue switches, thread-count texts, message boxes and the ends of runs
// arrive in the order they were reported; progress reports are coalesced, so only the newest
// state is applied however many lookups start between two turns of the event loop. Which target
// answered each row is noted at once, on the engine's thread (TargetNotes), for the record view.
#include "app/target_notes.h"
#include "query/query_observer.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace lorvane::app {

struct QueryBridgeHandlers {
    std::function<void(const Text &)> status;
    std::function<void(const ProgressState &)> progress;
    std::function<void(DatabaseKind)> catalogue;
    std::function<void(const Text &)> target; // a chained run's step asks this target
    std::function<void(const Text &)> thread_count_text;
    std::function<void(const UserMessage &)> message;
    std::function<void(RunKind)> run_ended;
    // A lookup wrote why it failed: a run's lookups may still be writing after the run's end.
    std::function<void()> failure_written;
};

class QueryBridge final : public QObject, public QueryObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryBridge)

public:
    // Lives on the GUI thread; the handlers run there.
    explicit QueryBridge(QueryBridgeHandlers handlers, QObject *parent = nullptr);
    ~QueryBridge() override;

    void status_changed(const Text &text) override;
    void progress_changed(const ProgressState &state) override;
    void catalogue_changed(DatabaseKind catalogue) override;
    void target_selected(const Text &name) override;
    void thread_count_text_changed(const Text &text) override;
    void message(const UserMessage &message) override;
    void run_ended(RunKind run) override;
    void lookup_finished(const LookupReport &report) override;

    TargetNotes &target_notes() { return notes_; }

private:
    void apply_progress();

    QueryBridgeHandlers handlers_;
    std::mutex progress_mutex_;
    std::optional<ProgressState> pending_progress_;
    TargetNotes notes_;
    std::atomic<bool> failure_queued_{false}; // one queued call however many lookups fail at once
};

} // namespace lorvane::app
