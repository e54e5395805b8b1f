// How long the GUI thread can be kept from its own work while the lookups write: 100,000 rows
// in the list, a query-all run with 20 lookups at once against the catalogue service (no hold
// after a row is written, so they write as fast as the service answers), the view following
// the rows being written ten times a second, as a user scrolling along would. A 10 ms timer on the GUI thread measures
// its lateness; the figure is the longest. The same window idle for the same time is the baseline of this machine.
#include "gui_window.h"
#include "support/figure.h"

#include "app/result_list_model.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

constexpr std::size_t kRows = 100'000;
constexpr int kTickMs = 10;
constexpr int kRunMs = 5000;

struct Lateness {
    double max_ms = 0;
    long ticks = 0;
};

// Runs the event loop for `duration_ms` with a 10 ms timer; `each_tick` runs on every tick.
Lateness measure(int duration_ms, const std::function<void()> &each_tick)
{
    Lateness lateness;
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kTickMs);
    qint64 last = 0;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lateness.ticks > 0) {
            const double late_ms = static_cast<double>(now - last) / 1e6 - kTickMs;
            lateness.max_ms = std::max(lateness.max_ms, late_ms);
        }
        last = now;
        ++lateness.ticks;
        if (each_tick) {
            each_tick();
        }
    });
    clock.start();
    timer.start();
    QTest::qWait(duration_ms);
    return lateness;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace lorvane;
    bench::use_offscreen_platform();
    QApplication application(argc, argv);

    QuerySettings settings;
    settings.hold = Milliseconds(0);
    settings.end_wait = Milliseconds(0);
    bench::BenchWindow bench_window(kRows, settings);
    QTableView *view = bench_window.window->report_list();

    const Lateness idle = measure(kRunMs, {});

    QueryEngine &engine = bench_window.handlers->engine();
    engine.start_query_all();
    int tick = 0;
    const Lateness running = measure(kRunMs, [&] {
        // The view follows the newest started rows, so their changes are painted.
        if (++tick % 10 == 0) {
            const int row = std::max(0, bench_window.window->progress()->value() - 10);
            view->scrollTo(bench_window.window->model()->index(row, 1), QAbstractItemView::PositionAtTop);
        }
    });
    const std::size_t written = static_cast<std::size_t>(bench_window.window->progress()->value());
    std::printf("idle window: longest lateness %.1f ms over %ld ticks; during the run: %.1f ms over %ld ticks, "
                "%zu of %zu rows started in %d ms\n",
                idle.max_ms, idle.ticks, running.max_ms, running.ticks, written, kRows, kRunMs);
    bench::print_figure("gui_max_stall_ms", running.max_ms, "<=", 50);
    return 0;
}
