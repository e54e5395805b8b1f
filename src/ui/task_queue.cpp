/*
 * Runs posted items one at a time on a single worker thread, which the first enqueue starts. One
 * mutex guards the item list and the busy and stopping flags, and results return to the GUI thread
 * as queued calls on the mailbox object. The destructor cancels, then sets stopping and joins.
 */
#include "ui/task_queue.h"

namespace lorvane::ui {

TaskQueue::TaskQueue() = default;

TaskQueue::~TaskQueue()
{
    // Cancelling first empties the list, so the woken worker finds nothing left and returns
    // instead of running dropped work.
    cancel();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TaskQueue::enqueue(std::function<void()> item)
{
    std::lock_guard lock(mutex_);
    if (cancelled_ || stopping_) {
        return;
    }
    items_.push_back(std::move(item));
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void TaskQueue::deliver(std::function<void()> call)
{
    QMetaObject::invokeMethod(&mailbox_, std::move(call), Qt::QueuedConnection);
}

void TaskQueue::run()
{
    for (;;) {
        std::function<void()> item;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
            // Reached only when stopping with an empty list. If stopping is set while items
            // remain, the worker still drains them.
            if (items_.empty()) {
                return;
            }
            item = std::move(items_.front());
            items_.pop_front();
            // busy_ is set under the same lock as the pop, so idle() never sees an empty list
            // while an item is between pop and run.
            busy_ = true;
        }
        item();
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

bool TaskQueue::idle() const
{
    std::lock_guard lock(mutex_);
    return !busy_ && items_.empty();
}

void TaskQueue::cancel()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        dropped.swap(items_);
    }
    // Dropped items are destroyed outside the lock.
}

} // namespace lorvane::ui
