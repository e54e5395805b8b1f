/*
 * Each engine callback becomes a queued call on this object, so its handler runs on the thread
 * this object lives on, in the order the calls were queued. Progress and failure notices differ:
 * each keeps at most one queued call pending, held by a mutex-guarded slot or an atomic flag, and
 * that call clears the slot or flag when it runs.
 */
#include "app/query_bridge.h"

namespace lorvane::app {

QueryBridge::QueryBridge(QueryBridgeHandlers handlers, QObject *parent)
    : QObject(parent), handlers_(std::move(handlers))
{
}

QueryBridge::~QueryBridge() = default;

void QueryBridge::status_changed(const Text &text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { handlers_.status(text); }, Qt::QueuedConnection);
}

void QueryBridge::progress_changed(const ProgressState &state)
{
    // The check and the store share one lock, so three reports in a row queue one call, and that
    // call applies the third report.
    std::lock_guard lock(progress_mutex_);
    const bool queued = pending_progress_.has_value();
    pending_progress_ = state;
    if (!queued) {
        QMetaObject::invokeMethod(this, &QueryBridge::apply_progress, Qt::QueuedConnection);
    }
}

void QueryBridge::apply_progress()
{
    std::optional<ProgressState> state;
    {
        std::lock_guard lock(progress_mutex_);
        // Swapping empties the slot under the lock, so the next report queues a fresh call; the
        // handler then runs outside the lock.
        state.swap(pending_progress_);
    }
    if (state) {
        handlers_.progress(*state);
    }
}

void QueryBridge::catalogue_changed(DatabaseKind catalogue)
{
    QMetaObject::invokeMethod(
        this, [this, catalogue] { handlers_.catalogue(catalogue); }, Qt::QueuedConnection);
}

void QueryBridge::target_selected(const Text &name)
{
    QMetaObject::invokeMethod(
        this, [this, name] { handlers_.target(name); }, Qt::QueuedConnection);
}

void QueryBridge::lookup_finished(const LookupReport &report)
{
    // Noted on the caller's thread before any check of the result.
    notes_.note(report);
    if (report.result == LookupResult::Failed && handlers_.failure_written && !failure_queued_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the handler runs, so a failure reported during it queues one more
                // call.
                failure_queued_ = false;
                handlers_.failure_written();
            },
            Qt::QueuedConnection);
    }
}

void QueryBridge::thread_count_text_changed(const Text &text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { handlers_.thread_count_text(text); }, Qt::QueuedConnection);
}

void QueryBridge::message(const UserMessage &message)
{
    QMetaObject::invokeMethod(
        this, [this, message] { handlers_.message(message); }, Qt::QueuedConnection);
}

void QueryBridge::run_ended(RunKind run)
{
    QMetaObject::invokeMethod(
        this, [this, run] { handlers_.run_ended(run); }, Qt::QueuedConnection);
}

} // namespace lorvane::app
