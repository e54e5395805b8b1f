#pragma once
// MainHandlers: the main window's event bindings. The menus, the buttons and the report list's
// events call the work-list core (worklist/) and the query engine (query/); this class only
// carries their results to the window: status texts, message boxes, dialogs, the progress bar,
// the catalogue buttons, the details box and the in-place cell editor.
//
// The query engine runs its batches and lookups on threads of its own and reports through a
// QueryBridge; the export is built and written on a thread of its own while its dialog and
// message boxes are shown on the GUI thread. Everything else runs on the GUI thread.
#include "query/query_engine.h"
#include "query/time_left.h"
#include "store/list_facts.h"
#include "worklist/column_sort.h"
#include "worklist/file_dialog.h"
#include "worklist/user_message.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace lorvane {
struct ImportOutcome;
}

namespace lorvane::sheets {
struct SheetChoice;
}

namespace lorvane::ui {
class TaskQueue;
class UiRuntime;
} // namespace lorvane::ui

namespace lorvane::app {

class ChainDialog;
class ExportTableDialog;
class MainWindow;
class QueryBridge;
class RecordView;
class SheetImportDialog;
class TargetBook;
class TargetDialog;
enum class MenuCommand;
struct ChainSource;
struct OrderBook;
struct OrderListOrigin;
struct ProgramState;
struct SheetPreview;

class MainHandlers final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainHandlers)

public:
    // A child of `window`. `settings` carries the service address and the thread-count text.
    MainHandlers(MainWindow &window, ResultList &list, ui::UiRuntime &runtime, ProgramState &state,
                 QuerySettings settings);
    ~MainHandlers() override; // abandons the runs and the exports first

    // The details box shows each cell from its first this many bytes (whole characters),
    // followed by "…" when the cell goes on.
    static constexpr std::size_t kDetailsBytes = 4096;
    // The in-place editor opens on cells up to this many bytes, the longest MARC record
    // (99,999 bytes) included; a line edit laying out megabytes holds the window for seconds.
    static constexpr std::size_t kEditorBytes = 128 * 1024;

    QueryEngine &engine() { return *engine_; }
    const ColumnHeader &header() const { return header_; }
    // Whether no export is being built or written.
    bool exports_idle() const;
    // Whether no order list is being read.
    bool sheets_idle() const;
    // The order list the rows were imported from (null: a text file, or none).
    const OrderListOrigin *order_list() const;
    SheetImportDialog *sheet_import_dialog() const; // the open 导入表格 dialog, if any
    ExportTableDialog *export_table_dialog() const; // the open step of 导出列表到Excel, if any

    // The list-wide facts the kept list holds: catalogue, thread limit, sort and titles.
    ListFacts list_facts() const;
    // A restored list's facts back into the window and the engine.
    void apply_list_facts(const ListFacts &facts);

    // marc.ini, where the header's menu keeps the shown columns; read at once (the design's
    // columns and 商品名称 until the user chooses).
    void set_settings_file(const std::filesystem::path &path);
    // The header's menu: a check item per column.
    std::unique_ptr<QMenu> make_column_menu();
    RecordView *record_view() const; // the open record view, if any

    // The library catalogue targets kept in marc.ini (`settings`), their passwords in the secret
    // store under `vault_prefix` + name; the 目标 menu lists them.
    void open_targets(const std::filesystem::path &settings, const QString &vault_prefix);
    TargetBook *target_book() const;
    TargetDialog *target_dialog() const; // the open 目标管理 dialog, if any
    ChainDialog *chain_dialog() const;   // the open 按顺序查询 dialog, if any
    // The target the next run asks (GBK name); nothing: the checked catalogue.
    const std::optional<Text> &chosen_target() const { return chosen_target_; }

    // ---- the handlers, as the window's events call them ----
    void on_menu(MenuCommand command);
    // "导入ISBN": the question, then the import.
    void confirm_import();
    // "导出选中MARC" (column 5) and "导出选中ISBN" (column 1).
    void export_checked(int column, std::string_view default_name);
    void on_header_clicked(int column);
    // The details box: the current row's summary line, or its ISBN and MARC after a click.
    void show_row_summary();
    void show_row_marc();
    // A check box toggled by the user: with Shift held, the range from the current row.
    void on_check_toggled(int row, int checked);
    // Right button released at (x, y) in list coordinates; the editor commits when it loses
    // the focus.
    void open_cell_editor(int x, int y);
    void commit_cell_editor();
    // Left double-click: the current row's result text to the system, if it is a web address.
    void open_result_text();
    // "查看MARC记录": the record view on the current row.
    void show_record_view();
    // "导出选中MARCXML" and "导出选中MARC文本": the checked rows' records as one UTF-8 file.
    enum class RecordFile { MarcXml, MarcText };
    void export_records(RecordFile kind);
    // "选中无效ISBN": checks exactly the rows whose line the import's check found wrong.
    void check_invalid_isbns();
    // Files dropped on the window: one file is imported as "导入ISBN" imports it, after the same
    // question when the list has rows.
    void on_paths_dropped(const QStringList &paths);
    // "导出列表到Excel" and "导出列表到CSV": the shown columns of the checked rows (every row when
    // none is checked); a list imported from an order list can go back into it as a workbook.
    enum class TableFile { Xlsx, Csv };
    void export_table(TableFile kind);
    void show_column_menu(const QPoint &global);
    // "目标管理…" and "按顺序查询…".
    void show_target_dialog();
    void show_chain_dialog();
    // A target of the 目标 menu chosen as the source of the next run (once its password is read).
    void choose_target(std::size_t index);

Q_SIGNALS:
    // list_facts() changed (a catalogue switch, a sort, the thread limit).
    void facts_changed();
    // "导入ISBN" replaced the list.
    void list_started();

private:
    void bind_window();
    void bind_list();
    void show_message(const UserMessage &message);
    void show_status(const Text &text);
    std::optional<std::filesystem::path> choose_file(const FileDialogRequest &request);
    void show_progress(const ProgressState &progress);
    void update_time_left(const ProgressState &progress);
    // "请确认重新导入ISBN？" answered with OK.
    bool import_confirmed();
    // The import replaced the list (unless refused): a text file's rows have no order list.
    void after_import(const ImportOutcome &outcome, std::shared_ptr<const OrderListOrigin> origin = nullptr);
    // The open dialog of "导入ISBN": text files and order lists.
    static FileDialogRequest import_request();
    // An order list (.xlsx, .csv, .tsv) read off the GUI thread, then the 导入表格 dialog; with
    // `ask_first` the import question comes once the file has been read, when the list has rows.
    void start_sheet_import(const std::filesystem::path &path, bool ask_first);
    void show_sheet_dialog(std::shared_ptr<OrderBook> book, const QString &file_name, const SheetPreview &preview);
    void import_sheet(std::shared_ptr<OrderBook> book, sheets::SheetChoice choice);
    // The list columns a table shows, in their order.
    std::vector<int> table_columns() const;
    void write_table(TableFile kind, bool keep_original);
    void choose_column(int column, bool shown);
    // Shows a column the design hides once a row holds text in it, unless the user has chosen.
    void reveal_filled_column(int column);
    void switch_catalogue(DatabaseKind catalogue);
    // A catalogue button clicked: the catalogue is the source again.
    void choose_catalogue(DatabaseKind catalogue);
    // A chained run's step went to a target.
    void on_target_step(const Text &name);
    void on_targets_changed();
    void on_target_renamed(const Text &old_name, const Text &new_name);
    // The 目标 menu and the catalogue group as chosen_target_ says.
    void show_source();
    void start_chain(const std::vector<ChainSource> &sources);
    void set_thread_count_text(const Text &text);
    void delete_current_row();
    void refresh(); // the list's changes reach the view now, not on the next tick
    // The runs that set check marks (the four-catalogue run, the miss commands): while one goes
    // on, the commands that act on checked rows or set marks are disabled, the reason shown.
    void begin_marking_run(); // before the engine starts it
    void on_run_ended(RunKind run);
    void update_checked_row_commands();
    void show_marking_run_reason();

    MainWindow &window_;
    ResultList &list_;
    ui::UiRuntime &runtime_;
    ProgramState &state_;
    ColumnHeader header_;
    std::unique_ptr<QueryBridge> bridge_; // outlives the engine that reports to it
    std::unique_ptr<QueryEngine> engine_;
    std::list<std::unique_ptr<ui::TaskQueue>> exports_;
    std::unique_ptr<ui::TaskQueue> sheet_reads_; // order lists, one read after another
    int sheet_reads_started_ = 0;                // a read's result is dropped once a later one began
    std::shared_ptr<const OrderListOrigin> origin_;
    QPointer<SheetImportDialog> sheet_dialog_;
    QPointer<ExportTableDialog> export_dialog_;
    int marking_runs_ = 0; // started and not yet ended
    QPointer<RecordView> record_view_;
    QPointer<TargetBook> targets_;
    QPointer<TargetDialog> target_dialog_;
    QPointer<ChainDialog> chain_dialog_;
    std::optional<Text> chosen_target_;
    int source_choices_ = 0; // a later choice of source makes a pending target choice stale
    std::filesystem::path settings_file_;
    bool columns_chosen_ = false;
    RateWindow rate_;
    std::chrono::steady_clock::time_point last_time_left_;
    std::optional<int> sort_column_; // the column of the last sort
    bool sort_descending_ = false;
};

} // namespace lorvane::app
