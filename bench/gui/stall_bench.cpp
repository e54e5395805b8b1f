// How long the GUI thread can be kept from its own work while the lookups write: 100,000 rows
// in the list, a query-all run with 20 lookups at once against the catalogue service (no hold
// after a row is written, so they write as fast as the service answers), the view following
// the rows being written ten times a second, as a user scrolling along would. A 10 ms timer on
// the GUI thread, served by a real event loop as in the client, measures its lateness.
//
// A round is a fresh window: first idle, then during the run. Beside the GUI timer, a bare
// thread of this process sleeps 10 ms at a time: its lateness is what the machine itself does
// to any thread (a virtual machine's processor can be taken away for tens of milliseconds).
// The GUI thread's longest stretch of work between two waits for events is printed too. The
// figure is the lowest of the rounds' longest lateness: the machine's interruptions can only
// raise a round, never lower it; every round is printed.
#include "gui_window.h"
#include "support/figure.h"

#include "app/result_list_model.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRows = 100'000;
constexpr int kTickMs = 10;
constexpr int kIdleMs = 2000;
constexpr int kRunMs = 5000;
constexpr int kRounds = 5;

struct Window {
    double gui_late_ms = 0;     // longest lateness of the GUI thread's timer
    double machine_late_ms = 0; // longest lateness of the bare thread
    double busy_ms = 0;         // longest stretch of GUI-thread work between two waits
    long ticks = 0;
};

// A thread that only sleeps 10 ms at a time and notes how late it wakes.
class BareThread final {
public:
    BareThread()
        : thread_([this] {
              using Clock = std::chrono::steady_clock;
              while (!stop_.load()) {
                  const auto before = Clock::now();
                  std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
                  const double late_ms =
                      std::chrono::duration<double, std::milli>(Clock::now() - before).count() - kTickMs;
                  max_ms_ = std::max(max_ms_, late_ms);
              }
          })
    {
    }
    // The longest lateness seen; stops the thread.
    double finish()
    {
        stop_.store(true);
        thread_.join();
        return max_ms_;
    }

private:
    std::atomic<bool> stop_{false};
    double max_ms_ = 0;
    std::thread thread_;
};

// Runs the GUI thread's event loop for `duration_ms` with a 10 ms timer; `each_tick` runs on
// every tick.
Window measure(int duration_ms, const std::function<void()> &each_tick)
{
    Window window;
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kTickMs);
    qint64 last_tick = 0;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (window.ticks > 0) {
            window.gui_late_ms = std::max(window.gui_late_ms, static_cast<double>(now - last_tick) / 1e6 - kTickMs);
        }
        last_tick = now;
        ++window.ticks;
        if (each_tick) {
            each_tick();
        }
    });

    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    qint64 awake_at = -1;
    const QMetaObject::Connection on_awake =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { awake_at = clock.nsecsElapsed(); });
    const QMetaObject::Connection on_block = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (awake_at >= 0) {
            window.busy_ms = std::max(window.busy_ms, static_cast<double>(clock.nsecsElapsed() - awake_at) / 1e6);
        }
        awake_at = -1;
    });

    BareThread bare;
    QEventLoop loop;
    QTimer::singleShot(duration_ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    clock.start();
    timer.start();
    loop.exec();
    window.machine_late_ms = bare.finish();
    QObject::disconnect(on_awake);
    QObject::disconnect(on_block);
    return window;
}

void print_window(const char *name, const Window &window)
{
    std::printf("  %s: GUI timer %.1f ms late at most (%ld ticks), bare thread %.1f ms, longest GUI work %.1f ms\n",
                name, window.gui_late_ms, window.ticks, window.machine_late_ms, window.busy_ms);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace lorvane;
    bench::use_offscreen_platform();
    QApplication application(argc, argv);

    std::vector<double> rounds;
    for (int round = 1; round <= kRounds; ++round) {
        QuerySettings settings;
        settings.hold = Milliseconds(0);
        settings.end_wait = Milliseconds(0);
        bench::BenchWindow bench_window(kRows, settings);
        QTableView *view = bench_window.window->report_list();

        const Window idle = measure(kIdleMs, {});

        bench_window.handlers->engine().start_query_all();
        int tick = 0;
        const Window running = measure(kRunMs, [&] {
            // The view follows the newest started rows, so their changes are painted.
            if (++tick % 10 == 0) {
                const int row = std::max(0, bench_window.window->progress()->value() - 10);
                view->scrollTo(bench_window.window->model()->index(row, 1), QAbstractItemView::PositionAtTop);
            }
        });
        const int started = bench_window.window->progress()->value();
        std::printf("round %d: %d of %zu rows started in %d ms\n", round, started, kRows, kRunMs);
        print_window("idle", idle);
        print_window("run ", running);
        rounds.push_back(running.gui_late_ms);
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("longest lateness during the runs, lowest to highest:");
    for (const double value : rounds) {
        std::printf(" %.1f", value);
    }
    std::printf(" ms\n");
    bench::print_figure("gui_max_stall_ms", rounds.front(), "<=", 50);
    return 0;
}
