#pragma once
// TaskQueue: a worker thread of the window's own that runs blocking work (a request, a file
// write) in the order it was posted, and hands each result back to the GUI thread, to a
// context object: a result whose context is gone by then is dropped, so a closed window never
// receives one. Destroying the queue cancels: the flag the work passes to its requests is set,
// work not started is dropped, and the thread is joined before the queue is gone.
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace lorvane::ui {

class TaskQueue final {
public:
    TaskQueue();
    ~TaskQueue(); // cancel() and join
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    // GUI thread. Runs `work(cancel_flag)` on the worker after everything posted before it, then
    // `done(result)` on the GUI thread while `context` still exists. Nothing runs once the queue
    // is cancelled.
    template <class Work, class Done>
    void post(QObject *context, Work work, Done done);

    // From inside a work item: runs `ask` on the GUI thread (a dialog) and waits for its answer.
    // Nothing when the queue is cancelled meanwhile or the answer cannot be had any more.
    template <class Result>
    std::optional<Result> ask_gui_thread(std::function<Result()> ask);

    // Whether no work is queued or running.
    bool idle() const;
    // Sets the cancel flag and drops the work not started yet. The running item finishes (its
    // requests give up within about a second); its result is not delivered.
    void cancel();
    const std::atomic<bool> &cancel_flag() const { return cancelled_; }

private:
    void enqueue(std::function<void()> item);
    void deliver(std::function<void()> call); // worker thread → GUI thread
    void run();

    std::atomic<bool> cancelled_{false};
    QObject mailbox_; // lives on the GUI thread, as long as the worker can post to it
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> items_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

template <class Work, class Done>
void TaskQueue::post(QObject *context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    enqueue([this, guard, work = std::move(work), done = std::move(done)]() mutable {
        using Result = std::invoke_result_t<Work &, const std::atomic<bool> &>;
        auto result = std::make_shared<Result>(work(cancelled_));
        if (cancelled_) {
            return;
        }
        // `guard` is only read on the GUI thread, inside the delivered call.
        deliver([guard, done, result]() mutable {
            if (guard) {
                done(std::move(*result));
            }
        });
    });
}

template <class Result>
std::optional<Result> TaskQueue::ask_gui_thread(std::function<Result()> ask)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<Result> value;
        bool finished = false;
    };
    // Marks the answer finished however the call ends: run, or dropped unrun with the mailbox.
    struct Finisher {
        std::shared_ptr<Answer> answer;
        ~Finisher()
        {
            if (answer) {
                std::lock_guard lock(answer->mutex);
                answer->finished = true;
                answer->ready.notify_all();
            }
        }
    };
    auto answer = std::make_shared<Answer>();
    auto finisher = std::make_shared<Finisher>();
    finisher->answer = answer;
    deliver([answer, finisher, ask = std::move(ask)]() mutable {
        Result value = ask();
        std::lock_guard lock(answer->mutex);
        answer->value = std::move(value);
    });
    finisher.reset(); // the delivered call holds the last one
    std::unique_lock lock(answer->mutex);
    while (!answer->finished && !cancelled_) {
        answer->ready.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (cancelled_) {
        return std::nullopt;
    }
    return answer->value;
}

} // namespace lorvane::ui
