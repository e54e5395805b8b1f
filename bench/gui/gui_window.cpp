#include "gui_window.h"

#include "app/result_list_model.h"
#include "query/thread_priority.h"
#include "service/demo_data.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace lorvane::bench {

void use_offscreen_platform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

BenchWindow::BenchWindow(std::size_t rows, QuerySettings settings, int latency_ms)
{
    service::ServiceOptions options;
    options.latency_ms = latency_ms;
    // As in the client's --demo: it stands in for a server elsewhere.
    options.worker_start = [] { lower_this_thread_priority(kLookupPrioritySteps); };
    service = std::make_unique<service::CatalogueService>(options);
    if (!service->start()) {
        std::fprintf(stderr, "the catalogue service did not start: %s\n", service->error().c_str());
        std::exit(1);
    }
    Text lines;
    for (const std::string &isbn : service::demo_isbns(rows)) {
        lines += isbn + "\r\n";
    }
    list.append_imported_lines(std::move(lines));

    runtime.set_unattended(true);
    window = std::make_unique<app::MainWindow>(list);
    settings.service_url = service->base_url();
    settings.failure_notes = true; // as the client runs: columns 2, 4, 6 and 10 are written
    handlers = new app::MainHandlers(*window, list, runtime, state, std::move(settings));
    handlers->set_settings_file({}); // the client's columns: 商品名称 shown beside the design's

    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "bench: the window was not exposed; figures may be off\n");
    window->model()->apply_pending_changes();
    QTest::qWait(50);
}

BenchWindow::~BenchWindow()
{
    window.reset(); // with its handlers: the runs are abandoned first
    service->stop();
}

} // namespace lorvane::bench
