// Order lists in the main window: "导入ISBN" and a dropped file taking an .xlsx workbook or a
// CSV/TSV file through the 导入表格 dialog, and the list written as a workbook or a CSV file
// ("导出列表到Excel", "导出列表到CSV"), an imported order list given back with its own columns.
// Workbooks are read on a thread of their own; the window only shows what was read.
#include "app/export_table_dialog.h"
#include "app/list_table.h"
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/sheet_import_dialog.h"
#include "platform/paths.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "ui/qt_text.h"
#include "ui/task_queue.h"
#include "worklist/date_time_format.h"
#include "worklist/export.h"
#include "worklist/import.h"
#include "worklist/row_types.h"

#include <algorithm>

namespace lorvane::app {
namespace {

// Messages and titles as GBK bytes, the encoding Text carries throughout these handlers.
constexpr std::string_view kReadingSheet = "正在读取表格："_gbk;
constexpr std::string_view kImported = "数据导入完毕!"_gbk;
constexpr std::string_view kNothingInColumn = "所选的列中没有内容，列表保持不变"_gbk;
constexpr std::string_view kRefusedTitle = "这样是不对的哦"_gbk;
constexpr std::string_view kEmptyList = "超级列表框还是空的哦!"_gbk;
constexpr std::string_view kExported = "导出成功!"_gbk;
constexpr std::string_view kNotExported = "导出失败..."_gbk;
constexpr std::string_view kCancelled = "导出失败"_gbk;
constexpr std::string_view kNotExportedBecause = "导出失败："_gbk;
constexpr std::string_view kCheckedRows = "导出选中的"_gbk;
constexpr std::string_view kAllRows = "没有选中的行，导出全部"_gbk;
constexpr std::string_view kRows = "行"_gbk;
constexpr std::string_view kToXlsx = "到Excel工作簿"_gbk;
constexpr std::string_view kToCsv = "到CSV文件（UTF-8）"_gbk;
constexpr std::string_view kXlsxTitle = "导出列表到Excel"_gbk;
constexpr std::string_view kWholeSheet = "按原表格导出"_gbk;
constexpr std::string_view kWholeSheetRows =
    "的每一行（包括标题行和没有ISBN的行，不论是否选中），原有各列在前，查询结果在后。"_gbk;
constexpr std::string_view kXlsxFilter = "Excel工作簿|*.xlsx"_gbk;
constexpr std::string_view kCsvFilter = "CSV文件|*.csv"_gbk;
constexpr std::string_view kListName = "列表"_gbk;
constexpr std::string_view kResultsSuffix = "_查询结果"_gbk;
// The import's open dialog: the design's text files and the order lists beside them.
constexpr std::string_view kImportFilter =
    "需采购的ISBN清单|*.txt;*.xlsx;*.csv;*.tsv|需采购的文本文件|*.txt|Excel工作簿|*.xlsx|CSV文件|*.csv;*.tsv"_gbk;

// Rows a preview shows below the title row.
constexpr std::size_t kPreviewRows = 12;

// Holds the book's `reading` lock, which serializes this read with the other reads of the same
// workbook, such as the one in import_sheet. On nullopt, `failure` says why: either no ISBN column
// was found or the preview rows could not be read.
std::optional<SheetPreview> read_preview(OrderBook &book, std::size_t sheet, sheets::ReadFailure &failure)
{
    std::lock_guard lock(book.reading);
    SheetPreview preview;
    preview.sheet = sheet;
    const std::optional<sheets::ColumnGuess> guess = sheets::find_isbn_column(book.workbook, sheet, failure);
    if (!guess)
        return std::nullopt;
    preview.guess = *guess;
    // Every row down to the titles, then some of the data.
    const std::size_t count = std::min<std::size_t>(guess->header_row + kPreviewRows, sheets::kScannedRows);
    std::optional<std::vector<sheets::PreviewRow>> rows = sheets::preview_rows(book.workbook, sheet, count, failure);
    if (!rows)
        return std::nullopt;
    preview.rows = std::move(*rows);
    return preview;
}

// An order list opened and its first sheet read for the dialog; or why not.
struct OpenedOrderList {
    std::shared_ptr<OrderBook> book;
    std::optional<SheetPreview> preview;
    sheets::ReadFailure failure;
};

// Opens the workbook and reads the preview of its first sheet. `book` is set only when both steps
// succeed; otherwise `failure` holds the reason, and callers test `book`.
OpenedOrderList open_order_list(const std::filesystem::path &path)
{
    OpenedOrderList opened;
    std::optional<sheets::Workbook> workbook = sheets::Workbook::open_file(path, opened.failure);
    if (!workbook)
        return opened;
    // Shared, because the dialog's handlers, the import and the later OrderListOrigin all keep the
    // same workbook.
    auto book = std::make_shared<OrderBook>(std::move(*workbook));
    book->file = path;
    opened.preview = read_preview(*book, 0, opened.failure);
    if (opened.preview)
        opened.book = std::move(book);
    return opened;
}

struct CollectedIsbns {
    std::optional<sheets::SheetIsbns> isbns;
    sheets::ReadFailure failure;
};

// With 3 rows checked it states "导出选中的3行"; with none checked of 25 it states the whole list:
// "没有选中的行，导出全部25行".
Text rows_statement(std::size_t checked, std::size_t all)
{
    return checked > 0 ? Text(kCheckedRows) + std::to_string(checked) + Text(kRows)
                       : Text(kAllRows) + std::to_string(all) + Text(kRows);
}

} // namespace

SheetImportDialog *MainHandlers::sheet_import_dialog() const
{
    return sheet_dialog_;
}

ExportTableDialog *MainHandlers::export_table_dialog() const
{
    return export_dialog_;
}

bool MainHandlers::sheets_idle() const
{
    // True when the sheet reader has no read pending.
    return sheet_reads_->idle();
}

const OrderListOrigin *MainHandlers::order_list() const
{
    return origin_.get();
}

FileDialogRequest MainHandlers::import_request()
{
    FileDialogRequest request = import_dialog_request();
    request.filter = Text(kImportFilter);
    return request;
}

void MainHandlers::start_sheet_import(const std::filesystem::path &path, bool ask_first)
{
    // Each read takes a new number from `sheet_reads_started_`. A result whose number is no longer
    // the latest is dropped, because a later start_sheet_import or import_sheet has begun.
    const int read = ++sheet_reads_started_;
    const QString file_name = QString::fromStdString(platform::path_to_utf8(path.filename()));
    show_status(status_stamp() + Text(kReadingSheet) + ui::gbk_text(file_name));
    // The file is opened on the sheet reader's thread. The second function gets the
    // OpenedOrderList back and runs the rest on the GUI thread.
    sheet_reads_->post(
        this, [path](const std::atomic<bool> &) { return open_order_list(path); },
        [this, read, ask_first, file_name](OpenedOrderList opened) {
            if (read != sheet_reads_started_)
                return; // another import began meanwhile
            show_status({});
            if (!opened.book) {
                show_message(sheets::refusal_message(opened.failure));
                return;
            }
            // A mistaken drop must not replace a list the user has worked on without asking.
            if (ask_first && !list_.empty() && !import_confirmed())
                return;
            // The preview is present whenever `book` is, as open_order_list sets both together.
            show_sheet_dialog(std::move(opened.book), file_name, *opened.preview);
        });
}

void MainHandlers::show_sheet_dialog(std::shared_ptr<OrderBook> book, const QString &file_name,
                                     const SheetPreview &preview)
{
    // A dialog still open from an earlier import is deleted, so at most one import dialog is held.
    delete sheet_dialog_;
    sheet_dialog_ = new SheetImportDialog(file_name, book->workbook.sheet_names(), &window_);
    SheetImportDialog *dialog = sheet_dialog_;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show_sheet(preview);
    // Choosing another sheet rereads its preview on the reader thread, with the dialog passed as
    // the post's first argument. A failed read closes the dialog and shows why.
    connect(dialog, &SheetImportDialog::sheet_chosen, this, [this, dialog, book](std::size_t sheet) {
        sheet_reads_->post(
            dialog,
            [book, sheet](const std::atomic<bool> &) {
                sheets::ReadFailure failure;
                std::optional<SheetPreview> shown = read_preview(*book, sheet, failure);
                return std::make_pair(std::move(shown), std::move(failure));
            },
            [this, dialog](std::pair<std::optional<SheetPreview>, sheets::ReadFailure> read) {
                if (!read.first) {
                    dialog->reject();
                    show_message(sheets::refusal_message(read.second));
                    return;
                }
                dialog->show_sheet(*read.first);
            });
    });
    // Accepting the dialog imports with the dialog's sheet and column choice; `book` is captured
    // so the workbook stays open until then.
    connect(dialog, &QDialog::accepted, this, [this, dialog, book] { import_sheet(book, dialog->choice()); });
    dialog->open(); // window-modal, without a loop of its own
}

void MainHandlers::import_sheet(std::shared_ptr<OrderBook> book, sheets::SheetChoice choice)
{
    // Takes a new read number as well, so the result of a dialog read still running is dropped
    // when it ends.
    const int read = ++sheet_reads_started_;
    show_status(status_stamp() + Text(kReadingSheet) +
                ui::gbk_text(QString::fromStdString(book->workbook.sheet_names()[choice.sheet])));
    sheet_reads_->post(
        this,
        [book, choice](const std::atomic<bool> &) {
            CollectedIsbns collected;
            std::lock_guard lock(book->reading);
            collected.isbns = sheets::collect_isbns(book->workbook, choice, collected.failure);
            return collected;
        },
        [this, read, book, choice](CollectedIsbns collected) {
            if (read != sheet_reads_started_)
                return;
            show_status({});
            if (!collected.isbns) {
                show_message(sheets::refusal_message(collected.failure));
                return;
            }
            // A column holding nothing leaves the list unchanged and says so.
            if (collected.isbns->sheet_rows.empty()) {
                show_message({Text(kNothingInColumn), message_style::kError, Text(kRefusedTitle)});
                return;
            }
            // The origin records the workbook, the choice and the links import_isbns returns; the
            // number of links is the number of imported rows reported by after_import.
            auto origin = std::make_shared<OrderListOrigin>();
            origin->book = book;
            origin->choice = choice;
            origin->links = sheets::import_isbns(list_, std::move(*collected.isbns));
            ImportOutcome outcome;
            outcome.rows = origin->links.size();
            outcome.message = {Text(kImported), message_style::kInformation};
            after_import(outcome, std::move(origin));
        });
}

std::vector<int> MainHandlers::table_columns() const
{
    std::vector<int> columns;
    // A column goes into a table only while it is shown, that is, its width is above zero.
    for (int column = 0; column < kColumnCount; ++column) {
        // The records are for the MARC exports; a table carries them only when the user chose to
        // show them.
        if (window_.column_width(column) > 0 && (column != column::kMarc || columns_chosen_))
            columns.push_back(column);
    }
    return columns;
}

void MainHandlers::export_table(TableFile kind)
{
    // An empty list is refused before any dialog opens.
    if (list_.empty()) {
        show_message({Text(kEmptyList), message_style::kError});
        return;
    }
    const Text rows = rows_statement(list_.checked_count(), list_.size());
    // Only an xlsx export of a list imported from an order list asks first, through
    // ExportTableDialog, whether to give back the whole original sheet. Every other export goes
    // straight to write_table.
    if (kind == TableFile::Xlsx && origin_) {
        const std::string &sheet = origin_->book->workbook.sheet_names()[origin_->choice.sheet];
        // The sheet's name is quoted in the question only when it has one.
        const QString whole = ui::qt_text(kWholeSheet) +
                              (sheet.empty() ? QString() : QStringLiteral("“%1”").arg(QString::fromStdString(sheet))) +
                              ui::qt_text(kWholeSheetRows);
        delete export_dialog_;
        export_dialog_ = new ExportTableDialog(ui::qt_text(kXlsxTitle), ui::qt_text(rows + "。"_gbk), whole, &window_);
        ExportTableDialog *dialog = export_dialog_;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this,
                [this, dialog] { write_table(TableFile::Xlsx, dialog->keep_original()); });
        dialog->open();
        return;
    }
    write_table(kind, false);
}

void MainHandlers::write_table(TableFile kind, bool keep_original)
{
    const bool xlsx = kind == TableFile::Xlsx;
    FileDialogRequest request = export_dialog_request(Text(kListName) + (xlsx ? ".xlsx" : ".csv"));
    request.title = (keep_original ? Text(kWholeSheet) : rows_statement(list_.checked_count(), list_.size())) +
                    Text(xlsx ? kToXlsx : kToCsv);
    request.filter = Text(xlsx ? kXlsxFilter : kCsvFilter);
    request.default_extension = xlsx ? "xlsx" : "csv";
    // The origin is used only when the user chose to keep the original sheet; otherwise the list's
    // own rows and columns are written.
    std::shared_ptr<const OrderListOrigin> origin = keep_original ? origin_ : nullptr;
    if (origin) // the order list's own name, so that the one given back stands beside it
        request.file_name =
            utf8_to_gbk(platform::path_to_utf8(origin->book->file.stem())) + Text(kResultsSuffix) + ".xlsx";
    const std::vector<int> columns = table_columns();
    // Each export gets its own task queue, so several can run at once. Queues that have gone idle
    // are dropped first, and the rest stay in `exports_`, which keeps them alive.
    exports_.remove_if([](const auto &queue) { return queue->idle(); });
    ui::TaskQueue &queue = *exports_.emplace_back(std::make_unique<ui::TaskQueue>());
    queue.post(
        this,
        [this, &queue, request, origin, columns, xlsx](const std::atomic<bool> &) -> UserMessage {
            // This runs on the export's thread. The file choice is asked of the GUI thread and
            // waited for; a missing answer counts as no file chosen, and so does a cancel, which
            // returns kCancelled.
            const std::optional<std::filesystem::path> path = queue
                                                                  .ask_gui_thread<std::optional<std::filesystem::path>>(
                                                                      [this, request] { return choose_file(request); })
                                                                  .value_or(std::nullopt);
            if (!path)
                return {Text(kCancelled)};
            std::optional<sheets::ReadFailure> failure;
            bool written = false;
            if (origin) {
                sheets::ReadFailure read;
                // When the table cannot be built from the list and the origin, its read failure is
                // reported as the export's failure.
                if (const std::optional<sheets::OrderListTable> table = order_list_table(list_, *origin, read)) {
                    written = sheets::write_xlsx_table(*path, table->layout, table->rows, failure);
                } else {
                    failure = read;
                }
            } else {
                // Taken once the file is chosen: what the user checked meanwhile counts.
                std::vector<RowId> ids = list_.checked_row_ids();
                // With no row checked, every row of the list is written.
                if (ids.empty())
                    ids = list_.row_ids();
                const sheets::TableLayout layout = list_table_layout(columns);
                const sheets::TableRows rows = list_table_rows(list_, std::move(ids), columns);
                written = xlsx ? sheets::write_xlsx_table(*path, layout, rows, failure)
                               : sheets::write_csv_table(*path, layout, rows, failure);
            }
            // A reported failure wins and shows its reason; otherwise whether the file was written
            // picks the message.
            if (failure)
                return {Text(kNotExportedBecause) + failure->reason, message_style::kError};
            return {Text(written ? kExported : kNotExported)};
        },
        [this](const UserMessage &message) { show_message(message); });
}

} // namespace lorvane::app
