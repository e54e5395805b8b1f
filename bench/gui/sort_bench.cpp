// A header click on 100,000 rows, from the click to the end of the view's repaint: the number
// column "序号", the text column "结果" and the check-mark column "ISBN", three clicks each
// (alternating directions). The figure is the slowest column's median. A click on "marc",
// whose header sorts nothing, is the baseline: the click and the repaint alone.
#include "gui_window.h"
#include "support/figure.h"

#include "app/result_list_model.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kRows = 100'000;

class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Milliseconds from the click on `column`'s header to the end of the repaint that follows.
double click_ms(QTableView &view, int column, PaintWatch &watch)
{
    QHeaderView *header = view.horizontalHeader();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QCoreApplication::processEvents();
    watch.painted = false;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    view.viewport()->update();
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    using namespace lorvane;
    bench::use_offscreen_platform();
    QApplication application(argc, argv);

    bench::BenchWindow bench_window(kRows, QuerySettings{});
    ResultList &list = bench_window.list;
    // Verdicts in the text column and some check marks, as after a query and a selection.
    for (std::size_t row = 0; row < kRows; ++row) {
        list.set_cell(row, 3, row % 10 < 6 ? "\xC3\xFC\xD6\xD0" : "\xCE\xB4\xC3\xFC\xD6\xD0"); // 命中 / 未命中
        if (row % 3 == 0) {
            list.set_checked(row, true);
        }
    }
    bench_window.window->model()->apply_pending_changes();
    QTableView &view = *bench_window.window->report_list();
    view.selectRow(100);
    PaintWatch watch;
    view.viewport()->installEventFilter(&watch);

    std::vector<double> baseline;
    for (int i = 0; i < 3; ++i) {
        baseline.push_back(click_ms(view, 5, watch));
    }
    double slowest = 0;
    for (const int column : {0, 3, 1}) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            times.push_back(click_ms(view, column, watch));
        }
        // Descending, ascending, descending: the highest number comes first.
        if (column == 0 && list.cell(0, 0) != std::to_string(kRows)) {
            std::fprintf(stderr, "the clicks on the number column did not sort the rows\n");
            return 1;
        }
        std::printf("column %d: %.1f %.1f %.1f ms\n", column, times[0], times[1], times[2]);
        slowest = std::max(slowest, median(times));
    }
    std::printf("click and repaint without a sort (column 5): %.1f ms\n", median(baseline));
    bench::print_figure("gui_sort_100k_ms", slowest, "<=", 300);
    return 0;
}
