/*
 * MainHandlers connects the main window's menu, buttons, drops and header menu to work-list
 * commands, the query engine and exports. A QueryBridge of callbacks carries the engine's reports
 * back into the window. After each menu command the list model applies its pending changes, so the
 * view catches up. A counter of marking runs disables the commands and buttons that act on checked
 * rows until every such run has ended. Exports and sheet reads run on TaskQueues owned here, and
 * the destructor shuts the engine down before it destroys them.
 */
#include "app/main_handlers.h"

#include "app/list_table.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "app/query_bridge.h"
#include "app/result_list_model.h"
#include "platform/paths.h"
#include "targets/target_client.h"
#include "text/gbk_literal.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "ui/task_queue.h"
#include "ui/ui_runtime.h"
#include "worklist/commands.h"
#include "worklist/date_time_format.h"
#include "worklist/export.h"
#include "worklist/import.h"
#include "worklist/row_types.h"
#include "worklist/text_number.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <limits>

namespace lorvane::app {
namespace {

int clamp_to_int(std::size_t value)
{
    // Sizes beyond the int range are capped: a maximum of 3,000,000,000 becomes 2147483647, so the
    // progress bar never receives a wrapped negative value.
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

constexpr std::string_view kMarkingRunReason = "一键查询进行中，选中操作暂不可用"_gbk;

// The commands that act on the checked rows or set the marks themselves: during a run that
// checks the rows it means to look up, they would take (or replace) the run's marks for the
// user's.
constexpr std::array kCheckedRowCommands = {
    MenuCommand::CheckAll,
    MenuCommand::InvertChecks,
    MenuCommand::DeleteChecked,
    MenuCommand::CheckHits,
    MenuCommand::CheckMisses,
    MenuCommand::CheckInvalidIsbns,
    MenuCommand::ExportMarc,
    MenuCommand::ExportIsbn,
    MenuCommand::ExportMarcXml,
    MenuCommand::ExportMarcText,
    MenuCommand::ExportListXlsx,
    MenuCommand::ExportListCsv,
    MenuCommand::RequeryAcquisitions,
    MenuCommand::RequeryCalis,
    MenuCommand::RequeryNational,
    MenuCommand::RequeryHistory,
    MenuCommand::RequeryFailed,
    MenuCommand::ChainRun,
};
// Design names of the buttons that are disabled along with the commands above; a name with no
// control is skipped.
constexpr std::array kCheckedRowButtons = {"按钮_查选中", "按钮_一键查询", "删除选中", "删除筛选"};

} // namespace

MainHandlers::MainHandlers(MainWindow &window, ResultList &list, ui::UiRuntime &runtime, ProgramState &state,
                           QuerySettings settings)
    : QObject(&window), window_(window), list_(list), runtime_(runtime), state_(state)
{
    // On the main thread, before anything here can start a thread that asks a target or reads a
    // MARC-8 record (lookups, exports, a target's connection test): the protocol library's set-up
    // (the MARC-8 decoder's too) is not safe on several threads at once. The login window starts
    // no such thread, so the program's start need not wait for it.
    targets::initialise_targets();
    // Each bridge callback forwards to a member of this handler; the bridge is created first
    // because the engine is given its raw pointer.
    bridge_ = std::make_unique<QueryBridge>(QueryBridgeHandlers{
        [this](const Text &text) { show_status(text); },
        [this](const ProgressState &progress) { show_progress(progress); },
        [this](DatabaseKind catalogue) { switch_catalogue(catalogue); },
        [this](const Text &name) { on_target_step(name); },
        [this](const Text &text) { set_thread_count_text(text); },
        [this](const UserMessage &message) { show_message(message); },
        [this](RunKind run) { on_run_ended(run); },
        [this] { reveal_filled_column(column::kFailure); },
    });
    engine_ = std::make_unique<QueryEngine>(list_, std::move(settings), bridge_.get());
    sheet_reads_ = std::make_unique<ui::TaskQueue>();
    // Signals are connected last, so no click or menu command can arrive before engine_ and the
    // queues exist.
    bind_window();
    bind_list();
}

MainHandlers::~MainHandlers()
{
    // The engine stops first; only then are the export queues and the sheet-read queue destroyed.
    engine_->shutdown();
    exports_.clear();
    sheet_reads_.reset();
}

bool MainHandlers::exports_idle() const
{
    // True when no export queue has a job queued or running; an empty list counts as idle.
    return std::all_of(exports_.begin(), exports_.end(), [](const auto &queue) { return queue->idle(); });
}

void MainHandlers::bind_window()
{
    connect(&window_, &MainWindow::menu_triggered, this, &MainHandlers::on_menu);
    connect(&window_, &MainWindow::paths_dropped, this, &MainHandlers::on_paths_dropped);
    connect(&window_, &MainWindow::header_menu_requested, this, &MainHandlers::show_column_menu);
    connect(&window_, &MainWindow::target_chosen, this, &MainHandlers::choose_target);
    // A design name with no button is skipped without a connection.
    const auto on_click = [this](const char *design_name, auto handler) {
        if (auto *button = ui::control<QPushButton>(&window_, design_name)) {
            connect(button, &QPushButton::clicked, this, handler);
        }
    };
    on_click("按钮_开始采集", [this] { engine_->start_query_all(); });
    on_click("按钮_查选中", [this] { engine_->query_selected(); });
    on_click("按钮_一键查询", [this] {
        // The count goes up before the run starts, so the checked-row commands are already
        // disabled when the run begins to mark rows.
        begin_marking_run();
        engine_->four_catalogue_run();
    });
    // The buttons of the hidden page container: bound as designed, out of the user's reach.
    on_click("删除选中", [this] { on_menu(MenuCommand::DeleteChecked); });
    // Called directly rather than through on_menu, so it has to refresh the model itself.
    on_click("删除筛选", [this] {
        show_status(delete_rows_by_stock_status(list_));
        refresh();
    });
    on_click("按钮_删除选中行", [this] { delete_current_row(); });
    for (DatabaseKind catalogue : kAllCatalogues) {
        // The user's own choice; the runs' switches come back through the bridge.
        connect(window_.catalogue_button(lx_of(catalogue)), &QRadioButton::clicked, this,
                [this, catalogue] { choose_catalogue(catalogue); });
    }
}

void MainHandlers::on_menu(MenuCommand command)
{
    switch (command) {
    case MenuCommand::ImportIsbn:
        confirm_import();
        break;
    case MenuCommand::CountRows:
        show_message(count_rows(list_));
        break;
    case MenuCommand::CheckAll:
        check_all_rows(list_);
        break;
    case MenuCommand::InvertChecks:
        invert_checks(list_);
        break;
    case MenuCommand::DeleteChecked:
        show_status(delete_checked_rows(list_));
        break;
    case MenuCommand::CheckHits:
        show_status(select_hits(list_));
        break;
    case MenuCommand::CheckMisses:
        show_status(select_misses(list_));
        break;
    case MenuCommand::ExportMarc:
        export_checked(5, kMarcExportName);
        break;
    case MenuCommand::ExportIsbn:
        export_checked(1, kIsbnExportName);
        break;
    case MenuCommand::ExportMarcXml:
        export_records(RecordFile::MarcXml);
        break;
    case MenuCommand::ExportMarcText:
        export_records(RecordFile::MarcText);
        break;
    case MenuCommand::ExportListXlsx:
        export_table(TableFile::Xlsx);
        break;
    case MenuCommand::ExportListCsv:
        export_table(TableFile::Csv);
        break;
    case MenuCommand::CheckInvalidIsbns:
        check_invalid_isbns();
        break;
    case MenuCommand::ViewRecord:
        show_record_view();
        break;
    case MenuCommand::RequeryFailed:
        // Each re-query marks first and then asks the engine; the matching on_run_ended gives the
        // count back.
        begin_marking_run();
        engine_->query_failed();
        break;
    case MenuCommand::RequeryAcquisitions:
        begin_marking_run();
        engine_->query_misses(DatabaseKind::Acquisitions);
        break;
    case MenuCommand::RequeryCalis:
        begin_marking_run();
        engine_->query_misses(DatabaseKind::Calis);
        break;
    case MenuCommand::RequeryNational:
        begin_marking_run();
        engine_->query_misses(DatabaseKind::NationalLibrary);
        break;
    case MenuCommand::RequeryHistory:
        begin_marking_run();
        engine_->query_misses(DatabaseKind::History);
        break;
    // Pause and Resume are not in kCheckedRowCommands, so they stay usable during a marking run.
    case MenuCommand::Pause:
        engine_->pause_lookups();
        break;
    case MenuCommand::Resume:
        engine_->resume_lookups();
        break;
    case MenuCommand::ChainRun:
        show_chain_dialog();
        break;
    case MenuCommand::ManageTargets:
        show_target_dialog();
        break;
    }
    // Every command ends here, even one that changed nothing, so the model always applies its
    // pending changes.
    refresh();
}

bool MainHandlers::import_confirmed()
{
    const UserMessage question = import_confirmation();
    // Only an OK answer counts as confirmation; any other answer declines.
    return runtime_.message_box(question.text, question.style, question.title) == ui::kAnswerOk;
}

void MainHandlers::confirm_import()
{
    if (!import_confirmed()) {
        return;
    }
    // A chosen file in a sheet format goes to the sheet import. Anything else, including a
    // cancelled dialog, goes to import_isbn_file, whose dialog callback returns the path already
    // chosen instead of asking again.
    const std::optional<std::filesystem::path> path = choose_file(import_request());
    if (path && sheets::sheet_format_of(*path)) {
        start_sheet_import(*path, false);
        return;
    }
    after_import(import_isbn_file(list_, [&path](const FileDialogRequest &) { return path; }));
}

void MainHandlers::export_checked(int column, std::string_view default_name)
{
    // Finished queues are dropped first, so the list holds only busy exports and the new one.
    exports_.remove_if([](const auto &queue) { return queue->idle(); });
    // Each export gets its own queue, so it does not wait behind an earlier export still running.
    ui::TaskQueue &queue = *exports_.emplace_back(std::make_unique<ui::TaskQueue>());
    // The rows are taken and the file written on the export's own thread; the dialog is asked
    // for on the GUI thread, which stays free meanwhile.
    queue.post(
        this,
        [this, &queue, column, name = Text(default_name)](const std::atomic<bool> &) {
            return write_checked_cells(list_, column, name, [this, &queue](const FileDialogRequest &request) {
                // An absent answer from the GUI thread becomes no path, the same as a cancelled
                // dialog.
                return queue
                    .ask_gui_thread<std::optional<std::filesystem::path>>(
                        [this, request] { return choose_file(request); })
                    .value_or(std::nullopt);
            });
        },
        [this](const ExportOutcome &outcome) { show_message(outcome.message); });
}

void MainHandlers::delete_current_row()
{
    // The qualified name calls the work-list function, not this member; a message is shown only
    // when it returns one.
    if (const std::optional<UserMessage> message = lorvane::delete_current_row(list_)) {
        show_message(*message);
    }
    refresh();
}

void MainHandlers::show_message(const UserMessage &message)
{
    runtime_.message_box(message.text, message.style, message.title);
}

void MainHandlers::show_status(const Text &text)
{
    window_.show_status(text);
}

std::optional<std::filesystem::path> MainHandlers::choose_file(const FileDialogRequest &request)
{
    ui::FileDialogRequest dialog;
    // 1 for a save dialog and 0 for anything else.
    dialog.mode = request.mode == FileDialogRequest::Mode::Save ? 1 : 0;
    dialog.title = ui::qt_text(request.title);
    dialog.filter = ui::qt_text(request.filter);
    dialog.default_extension = ui::qt_text(request.default_extension);
    dialog.file_name = ui::qt_text(request.file_name);
    // Without start_on_desktop, initial_folder is left as default-constructed.
    if (request.start_on_desktop) {
        dialog.initial_folder = ui::UiRuntime::desktop_folder();
    }
    const std::optional<QString> chosen = runtime_.file_dialog(dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return platform::path_from_utf8(chosen->toStdString());
}

void MainHandlers::show_progress(const ProgressState &progress)
{
    // Time left is updated even when the bar is about to be hidden.
    update_time_left(progress);
    QProgressBar *bar = window_.progress();
    if (!progress.visible) {
        bar->hide();
        return;
    }
    ui::set_progress(bar, clamp_to_int(progress.maximum), clamp_to_int(progress.position));
    bar->show();
}

void MainHandlers::switch_catalogue(DatabaseKind catalogue)
{
    chosen_target_.reset();
    show_source();
    // setChecked does not emit clicked, so a switch reported by a run does not call
    // choose_catalogue back.
    window_.catalogue_button(lx_of(catalogue))->setChecked(true);
    Q_EMIT facts_changed();
}

void MainHandlers::set_thread_count_text(const Text &text)
{
    ui::set_text(window_.thread_limit_box(), text);
    // The box shows the text as received and the state keeps its number, so the two change
    // together.
    state_.thread_limit = text_to_int32(text);
    Q_EMIT facts_changed();
}

void MainHandlers::refresh()
{
    window_.model()->apply_pending_changes();
}

void MainHandlers::begin_marking_run()
{
    // A counter rather than a flag, so overlapping runs each keep the commands disabled: two runs
    // started gives 2, and after the first ends it is 1, still disabled.
    ++marking_runs_;
    update_checked_row_commands();
    show_marking_run_reason();
}

void MainHandlers::show_marking_run_reason()
{
    show_status(status_stamp() + Text(kMarkingRunReason));
}

void MainHandlers::on_run_ended(RunKind run)
{
    reveal_filled_column(column::kFailure);
    // Only these four run kinds give back a count; the > 0 check stops an end with no matching
    // begin from taking it below zero.
    if ((run == RunKind::FourCatalogues || run == RunKind::Chain || run == RunKind::QueryMisses ||
         run == RunKind::QueryFailed) &&
        marking_runs_ > 0) {
        --marking_runs_;
        update_checked_row_commands();
    }
}

void MainHandlers::update_checked_row_commands()
{
    // Enabled only when no marking run is left.
    const bool enabled = marking_runs_ == 0;
    for (MenuCommand command : kCheckedRowCommands) {
        window_.menu_action(command)->setEnabled(enabled);
    }
    for (const char *design_name : kCheckedRowButtons) {
        // A missing button is skipped, as in bind_window.
        if (auto *button = ui::control<QPushButton>(&window_, design_name)) {
            button->setEnabled(enabled);
        }
    }
}

} // namespace lorvane::app
