// The cataloguer's view in the main window: the record view, the record exports, the invalid
// ISBN selection, a file dropped on the window, the columns the header's menu shows, and the
// time left of a batch run.
#include "app/list_table.h"
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/query_bridge.h"
#include "app/record_view.h"
#include "app/result_list_model.h"
#include "marc/record_files.h"
#include "platform/paths.h"
#include "signin/settings_file.h"
#include "text/gbk_literal.h"
#include "ui/qt_text.h"
#include "ui/task_queue.h"
#include "ui/ui_runtime.h"
#include "worklist/columns.h"
#include "worklist/date_time_format.h"
#include "worklist/export.h"
#include "worklist/file_io.h"
#include "worklist/import.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <charconv>

namespace lorvane::app {
namespace {

// The GBK strings on_paths_dropped shows when a drop is refused, with kRefusedTitle as the title
// of that error box. kInvalidIsbns and kRowsEnd frame the count in the status line set by
// check_invalid_isbns.
constexpr std::string_view kSeveralFiles = "一次只能拖入一个文件"_gbk;
constexpr std::string_view kFolder = "不能导入文件夹，请拖入一个文本文件"_gbk;
constexpr std::string_view kNotAFile = "只能导入文本文件"_gbk;
constexpr std::string_view kRefusedTitle = "这样是不对的哦"_gbk;
constexpr std::string_view kInvalidIsbns = "选中无效ISBN数据"_gbk;
constexpr std::string_view kRowsEnd = "条。"_gbk;
// The titles 结果 and 状态 stand twice in the header; the menu tells the second ones apart.
constexpr std::string_view kFailureColumn = "结果（失败原因）"_gbk;
constexpr std::string_view kNoteColumn = "状态（ISBN校验）"_gbk;

// marc.ini: the shown columns, "0,1,2,3,5" (section 列表, key 显示的列); absent until the user
// chooses in the header's menu.
constexpr std::string_view kColumnsSection = "列表"_gbk;
constexpr std::string_view kColumnsKey = "显示的列"_gbk;

// Widths of the columns the design hides, when they are shown. 商品名称 stays narrow enough
// that the marc column's middle is still in view without scrolling.
int shown_width(int column)
{
    // A column with a positive design width keeps that width. Only columns the design hides reach
    // the switch; for example, a hidden column other than the three named gets 70.
    const int design = column_infos()[static_cast<std::size_t>(column)].width;
    if (design > 0) {
        return design;
    }
    switch (column) {
    case column::kTitle:
        return 110;
    case column::kPublication:
        return 120;
    case column::kFailure:
        return 140;
    default:
        return 70;
    }
}

// Returns one flag per column, or nullopt when any part is malformed, and then set_settings_file
// falls back to the design layout. "0,1,3" sets flags 0, 1 and 3. "0,,2", "0,x" and an index
// outside 0..kColumnCount-1 all give nullopt. A trailing comma ("0,1,") and repeated indexes are
// accepted.
std::optional<std::vector<bool>> parse_shown(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::vector<bool> shown(kColumnCount, false);
    while (!text.empty()) {
        // With no comma left, find returns npos, and the clamp makes the last part run to the end
        // of the text.
        const std::size_t comma = std::min(text.find(','), text.size());
        int column = -1;
        const std::string_view part = text.substr(0, comma);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), column);
        if (error != std::errc() || end != part.data() + part.size() || column < 0 || column >= kColumnCount) {
            return std::nullopt;
        }
        shown[static_cast<std::size_t>(column)] = true;
        // On the last part, removing comma + 1 clamped to the size empties the text and ends the
        // loop.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return shown;
}

} // namespace

RecordView *MainHandlers::record_view() const
{
    return record_view_;
}

void MainHandlers::show_record_view()
{
    // The view is built once. Its callback looks up a row's target note in the bridge each time it
    // is called, so notes that arrive later are shown. A row with no note gets an empty Text.
    if (!record_view_) {
        record_view_ = new RecordView(
            list_,
            [this](RowId row) {
                const std::optional<TargetNote> note = bridge_->target_notes().find(row);
                return note ? target_note_text(*note) : Text();
            },
            &window_);
        record_view_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The current row is loaded before showing. raise and activateWindow bring forward a view that
    // is already open behind the window.
    record_view_->show_current_row();
    record_view_->show();
    record_view_->raise();
    record_view_->activateWindow();
}

void MainHandlers::export_records(RecordFile kind)
{
    const bool xml = kind == RecordFile::MarcXml;
    const Text name = xml ? "marc.xml" : "marc.mrk";
    // The third argument is not used. The chosen kind picks between a MARCXML collection and the
    // mnemonic form of the checked rows' marc cells.
    const WriteFile write = [xml](const std::filesystem::path &path, std::span<const std::string_view> records,
                                  std::string_view) {
        return replace_file_contents(path, xml ? marc::marcxml_collection(records) : marc::mnemonic_file(records));
    };
    // Only idle queues are dropped, so a running export keeps its queue. That is what makes it
    // safe for the work below to hold &queue. Each call adds its own queue, so exports can
    // overlap.
    exports_.remove_if([](const auto &queue) { return queue->idle(); });
    ui::TaskQueue &queue = *exports_.emplace_back(std::make_unique<ui::TaskQueue>());
    // The work runs on the queue and ignores its cancel flag. The file dialog is opened on the GUI
    // thread through ask_gui_thread, and an empty answer is treated as no file chosen. The
    // outcome's message is shown when the work finishes.
    queue.post(
        this,
        [this, &queue, name, write](const std::atomic<bool> &) {
            return write_checked_cells(
                list_, column::kMarc, name,
                [this, &queue](const FileDialogRequest &request) {
                    return queue
                        .ask_gui_thread<std::optional<std::filesystem::path>>(
                            [this, request] { return choose_file(request); })
                        .value_or(std::nullopt);
                },
                write);
        },
        [this](const ExportOutcome &outcome) { show_message(outcome.message); });
}

void MainHandlers::check_invalid_isbns()
{
    // The predicate is true for each row whose ISBN note is non-empty. The count returned goes
    // into the status line after status_stamp().
    const std::size_t count =
        list_.check_exactly_where(column::kIsbnNote, [](std::string_view note) { return !note.empty(); });
    show_status(status_stamp() + Text(kInvalidIsbns) + std::to_string(count) + Text(kRowsEnd));
}

void MainHandlers::on_paths_dropped(const QStringList &paths)
{
    std::string_view refused;
    // Checked in this order: no paths, several paths, a folder, then anything that is not a
    // regular file. An empty drop gets the not-a-file message.
    if (paths.isEmpty()) {
        refused = kNotAFile;
    } else if (paths.size() > 1) {
        refused = kSeveralFiles;
    } else if (QFileInfo(paths.front()).isDir()) {
        refused = kFolder;
    } else if (!QFileInfo(paths.front()).isFile()) {
        refused = kNotAFile;
    }
    // Every refusal message is non-empty, so an empty view here means the drop was accepted.
    if (!refused.empty()) {
        show_message({Text(refused), message_style::kError, Text(kRefusedTitle)});
        return;
    }
    const std::filesystem::path path = platform::path_from_utf8(paths.front().toStdString());
    if (sheets::sheet_format_of(path)) {
        start_sheet_import(path, true); // the question once the file is read
        return;
    }
    // As "导入ISBN", the dropped file standing for the dialog's answer. A file the import refuses
    // is said before the question: there is nothing to agree to.
    std::optional<Bytes> bytes = read_whole_file(path);
    if (bytes) {
        if (const std::optional<UserMessage> refusal = import_refusal(*bytes)) {
            show_message(*refusal);
            return;
        }
    }
    // A mistaken drop must not replace a list the user has worked on without asking.
    if (!list_.empty() && !import_confirmed()) {
        return;
    }
    // The origin argument is left at its default for a dropped ISBN file.
    after_import(import_isbn_bytes(list_, std::move(bytes)));
}

void MainHandlers::after_import(const ImportOutcome &outcome, std::shared_ptr<const OrderListOrigin> origin)
{
    // A refused import leaves the list, origin_ and the target notes as they were; only the
    // message is shown. An accepted one clears the notes, refreshes, signals list_started, and may
    // reveal the ISBN note column.
    if (!outcome.refused) {
        origin_ = std::move(origin);
        bridge_->target_notes().clear(); // the old rows are gone for good
        refresh();
        Q_EMIT list_started();
        reveal_filled_column(column::kIsbnNote);
    }
    show_message(outcome.message);
}

void MainHandlers::set_settings_file(const std::filesystem::path &path)
{
    settings_file_ = path;
    const std::optional<std::vector<bool>> chosen =
        path.empty() ? std::nullopt : parse_shown(signin::SettingsFile(path).read(kColumnsSection, kColumnsKey));
    columns_chosen_ = chosen.has_value();
    for (int column = 0; column < kColumnCount; ++column) {
        // The title column counts as shown by design even when its design width is 0; it then gets
        // 110 from shown_width.
        const bool design_shown =
            column_infos()[static_cast<std::size_t>(column)].width > 0 || column == column::kTitle;
        const bool shown = chosen ? (*chosen)[static_cast<std::size_t>(column)] : design_shown;
        window_.set_column_width(column, shown ? shown_width(column) : 0);
    }
    // Called after all widths are set. These calls change nothing when a saved choice exists,
    // because columns_chosen_ is then true.
    reveal_filled_column(column::kIsbnNote);
    reveal_filled_column(column::kFailure);
}

void MainHandlers::show_column_menu(const QPoint &global)
{
    make_column_menu()->exec(global);
}

std::unique_ptr<QMenu> MainHandlers::make_column_menu()
{
    // The menu has one checkable action per column, checked when the column's width is positive.
    // It is parented to window_ and owned by the returned pointer, so after exec returns in
    // show_column_menu it is deleted.
    auto owned = std::make_unique<QMenu>(&window_);
    QMenu &menu = *owned;
    for (int column = 0; column < kColumnCount; ++column) {
        QString title = window_.model()->headerData(column, Qt::Horizontal).toString();
        if (column == column::kFailure) {
            title = ui::qt_text(kFailureColumn);
        } else if (column == column::kIsbnNote) {
            title = ui::qt_text(kNoteColumn);
        }
        QAction *action = menu.addAction(title);
        action->setCheckable(true);
        action->setChecked(window_.column_width(column) > 0);
        // Toggling calls choose_column with this column's index. The connection's context is this,
        // so it ends if the handlers are destroyed.
        connect(action, &QAction::toggled, this, [this, column](bool on) { choose_column(column, on); });
    }
    return owned;
}

void MainHandlers::choose_column(int column, bool shown)
{
    // columns_chosen_ is set even without a settings file, so reveal_filled_column stops
    // overriding the layout for the rest of the session.
    window_.set_column_width(column, shown ? shown_width(column) : 0);
    columns_chosen_ = true;
    if (settings_file_.empty()) {
        return;
    }
    std::string text;
    // The shown indexes are written in ascending order, in the form parse_shown reads. For
    // example, shown columns 0, 1 and 5 are saved as "0,1,5".
    for (int c = 0; c < kColumnCount; ++c) {
        if (window_.column_width(c) > 0) {
            text += (text.empty() ? "" : ",") + std::to_string(c);
        }
    }
    signin::SettingsFile(settings_file_).write(kColumnsSection, kColumnsKey, text);
}

void MainHandlers::reveal_filled_column(int column)
{
    // A saved or menu choice, or a column already shown, is left alone. Otherwise the first row
    // found with text in the column shows it and ends the scan.
    if (columns_chosen_ || window_.column_width(column) > 0) {
        return;
    }
    for (std::size_t row = 0, rows = list_.size(); row < rows; ++row) {
        if (!list_.cell_start(row, column, 1).text.empty()) {
            window_.set_column_width(column, shown_width(column));
            return;
        }
    }
}

void MainHandlers::update_time_left(const ProgressState &progress)
{
    // A hidden progress bar resets the rate, clears the shown text, and resets last_time_left_ so
    // the next visible update is not held back by an old time.
    if (!progress.visible) {
        rate_.reset();
        last_time_left_ = {};
        window_.show_time_left({});
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Every position is fed to the rate, even when the display is skipped below, so the estimate
    // uses all samples.
    rate_.note(progress.position, now);
    // Twice a second at most; the end of a pass at once.
    if (now - last_time_left_ < std::chrono::milliseconds(500) && progress.position < progress.maximum) {
        return;
    }
    last_time_left_ = now;
    window_.show_time_left(time_left_text(progress.position, progress.maximum, rate_.rate()));
}

} // namespace lorvane::app
