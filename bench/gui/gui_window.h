#pragma once
// The main window as the GUI benchmarks use it: Qt on the offscreen platform (unless a
// platform is named), the catalogue service in this process, and a main window with its
// handlers over a list of demo ISBNs.
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "service/catalogue_service.h"
#include "ui/ui_runtime.h"
#include "worklist/result_list.h"

#include <QApplication>

#include <memory>

namespace lorvane::bench {

// Sets the offscreen platform unless QT_QPA_PLATFORM names one; call before the QApplication.
void use_offscreen_platform();

class BenchWindow final {
public:
    // `rows` demo ISBNs, imported as the import does; the service answers after `latency_ms`.
    BenchWindow(std::size_t rows, QuerySettings settings, int latency_ms = 0);
    ~BenchWindow();

    ResultList list;
    app::ProgramState state;
    ui::UiRuntime runtime;
    std::unique_ptr<service::CatalogueService> service;
    std::unique_ptr<app::MainWindow> window;
    app::MainHandlers *handlers = nullptr;
};

} // namespace lorvane::bench
