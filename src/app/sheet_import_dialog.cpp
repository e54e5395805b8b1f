/*
 * Builds the import dialog's controls once, then leaves them waiting: show_reading disables the
 * sheet, column, header and import controls while a sheet is read elsewhere, and show_sheet stores
 * the given SheetPreview in shown_ and rebuilds the dialog from it. fill_columns, fill_preview and
 * update_note run in that order, because the preview and the note both read the column box's
 * current item through choice(), and the column labels depend on the header box. Choosing another
 * sheet only emits sheet_chosen; nothing in the dialog changes until show_sheet arrives with the
 * new preview.
 */
#include "app/sheet_import_dialog.h"

#include "sheets/cell_reference.h"
#include "text/gbk_literal.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lorvane::app {
namespace {

constexpr std::string_view kTitle = "导入表格"_gbk;
constexpr std::string_view kFile = "文件："_gbk;
constexpr std::string_view kSheet = "工作表："_gbk;
constexpr std::string_view kColumn = "ISBN所在列："_gbk;
constexpr std::string_view kHeader = "第一行是标题"_gbk;
constexpr std::string_view kImport = "导入"_gbk;
constexpr std::string_view kCancel = "取消"_gbk;
constexpr std::string_view kReading = "正在读取表格……"_gbk;
constexpr std::string_view kNoColumn = "没有找到ISBN列，请选择ISBN所在的列。"_gbk;
constexpr std::string_view kEmptySheet = "这张工作表是空的。"_gbk;
constexpr std::string_view kTitlesOn = "标题在第"_gbk;
constexpr std::string_view kRowsFrom = "行，导入其后ISBN列不为空的行"_gbk;
constexpr std::string_view kEveryRow = "导入ISBN列不为空的每一行"_gbk;
constexpr std::string_view kGreyRows = "（灰色的行不导入）。"_gbk;

QString utf8_text(std::string_view utf8)
{
    // The explicit length means the view need not be null-terminated.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString letters(std::uint32_t column)
{
    // The same letters label both the column box items and the preview's column headers.
    return QString::fromStdString(sheets::column_letters(column));
}

// A preview cell on one line and cut short: a cell may hold thousands of characters.
QString shown_cell(const std::string &utf8)
{
    // simplified() turns line breaks and runs of spaces into single spaces and trims the ends, so
    // a multi-line cell stays on one table row. The cut is made on that text: a 50-character cell
    // becomes its first 40 characters plus an ellipsis.
    QString text = utf8_text(utf8).simplified();
    if (text.size() > SheetImportDialog::kShownCharacters)
        text = text.left(SheetImportDialog::kShownCharacters) + QChar(0x2026);
    return text;
}

const std::string *cell_at(const sheets::PreviewRow &row, std::uint32_t column)
{
    // This is a linear search of the row's (column, text) pairs. A column with no entry gives
    // null, which callers show as an empty cell; for the chosen column it marks the row as left
    // out of the import.
    const auto found =
        std::find_if(row.cells.begin(), row.cells.end(), [column](const auto &cell) { return cell.first == column; });
    return found == row.cells.end() ? nullptr : &found->second;
}

} // namespace

SheetImportDialog::SheetImportDialog(const QString &file_name, const std::vector<std::string> &sheet_names,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SheetImportDialog"));
    setWindowTitle(ui::qt_text(kTitle));
    sheet_box_ = new QComboBox(this);
    for (const std::string &name : sheet_names)
        sheet_box_->addItem(utf8_text(name));
    column_box_ = new QComboBox(this);
    column_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    header_box_ = new QCheckBox(ui::qt_text(kHeader), this);
    preview_ = new QTableWidget(this);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    // Each row is one line of text plus 6 pixels high.
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 6);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    import_ = new QPushButton(ui::qt_text(kImport), this);
    auto *cancel = new QPushButton(ui::qt_text(kCancel), this);
    // Enter accepts through the import button, and the cancel button does not take over as default
    // when it gets focus.
    import_->setDefault(true);
    cancel->setAutoDefault(false);

    sheet_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(ui::qt_text(kFile), new QLabel(file_name, this));
    // A CSV file has one sheet without a name: nothing to choose or to show.
    if (sheet_names.size() > 1 || (sheet_names.size() == 1 && !sheet_names.front().empty()))
        form->addRow(ui::qt_text(kSheet), sheet_box_);
    else
        sheet_box_->hide();
    // A single named sheet is shown but cannot be changed; the box is only enabled when there are
    // two or more sheets.
    sheet_box_->setEnabled(sheet_names.size() > 1);
    auto *column_row = new QHBoxLayout;
    column_row->addWidget(column_box_);
    column_row->addSpacing(16);
    column_row->addWidget(header_box_);
    column_row->addStretch(1);
    form->addRow(ui::qt_text(kColumn), column_row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note_);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    // activated fires only on the user's own choice, not on the setCurrentIndex in show_sheet, so
    // refreshing the box never asks for a sheet. Choosing the sheet already shown asks for
    // nothing.
    connect(sheet_box_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) != shown_.sheet) {
            show_reading();
            Q_EMIT sheet_chosen(static_cast<std::size_t>(index));
        }
    });
    // A new column changes only the greying, the highlight and the note; the column list itself
    // stays as it is.
    connect(column_box_, &QComboBox::currentIndexChanged, this, [this] {
        fill_preview();
        update_note();
    });
    // Toggling titles relabels the columns with or without the title row's text but keeps the
    // user's column. The preview then greys or un-greys the title row and the rows above it.
    connect(header_box_, &QCheckBox::toggled, this, [this] {
        fill_columns(true);
        fill_preview();
        update_note();
    });
    connect(import_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is usable until the first show_sheet.
    show_reading();
}

void SheetImportDialog::show_reading()
{
    // The preview and the sheet list stay as they are; only input is disabled. show_sheet enables
    // each control again by its own rule.
    for (QWidget *control : {static_cast<QWidget *>(sheet_box_), static_cast<QWidget *>(column_box_),
                             static_cast<QWidget *>(header_box_), static_cast<QWidget *>(import_)})
        control->setEnabled(false);
    note_->setText(ui::qt_text(kReading));
}

void SheetImportDialog::show_sheet(const SheetPreview &preview)
{
    // Every later slot reads shown_, so it must be set before the fill calls below.
    shown_ = preview;
    // "第一行" is the table's title row: the one the guess found, else the sheet's first row.
    title_row_ = preview.guess.header_row > 0 ? preview.guess.header_row
                 : preview.rows.empty()       ? 0
                                              : preview.rows.front().number;
    sheet_box_->setCurrentIndex(static_cast<int>(preview.sheet));
    sheet_box_->setEnabled(sheet_box_->count() > 1);
    {
        // The blocker stops toggled from running fill_columns(true), which would keep the previous
        // sheet's column. The fill_columns(false) below picks the guess instead.
        const QSignalBlocker quiet(header_box_);
        header_box_->setChecked(preview.guess.header_row > 0);
    }
    header_box_->setEnabled(title_row_ > 0);
    fill_columns(false);
    fill_preview();
    update_note();
}

void SheetImportDialog::fill_columns(bool keep_choice)
{
    // Blocking stops clear() and addItem from firing currentIndexChanged and refilling the preview
    // halfway through; the callers refill it afterwards.
    const QSignalBlocker quiet(column_box_);
    const int previous = column_box_->currentIndex();
    // The count covers the guessed column and each row's last cell. For example, a guess of column
    // 2 (C) and a row ending at column 5 give 6 columns, A to F.
    std::uint32_t columns = shown_.guess.column ? *shown_.guess.column + 1 : 0;
    for (const sheets::PreviewRow &row : shown_.rows)
        if (!row.cells.empty())
            columns = std::max(columns, row.cells.back().first + 1);
    // The box never offers more than kMaxColumns (702) columns, whatever a stray far-right cell
    // says.
    columns = std::min(columns, kMaxColumns);
    const sheets::PreviewRow *titles = nullptr;
    // Titles come from the row numbered title_row_, and only while the box is checked. If that row
    // is not among the preview rows, the labels are letters alone.
    if (header_box_->isChecked()) {
        const auto found = std::find_if(shown_.rows.begin(), shown_.rows.end(),
                                        [this](const sheets::PreviewRow &row) { return row.number == title_row_; });
        titles = found == shown_.rows.end() ? nullptr : &*found;
    }
    column_box_->clear();
    for (std::uint32_t column = 0; column < columns; ++column) {
        QString label = letters(column);
        if (const std::string *title = titles ? cell_at(*titles, column) : nullptr)
            label += QStringLiteral("  ") + shown_cell(*title);
        // The column number is kept in the item data, and choice() reads it from there.
        column_box_->addItem(label, static_cast<uint>(column));
    }
    const int guessed = shown_.guess.column ? static_cast<int>(*shown_.guess.column) : 0;
    // keep_choice keeps the user's index while it still exists; otherwise the guess is used,
    // clamped to the last item. With no columns the clamp gives -1, which leaves no current item,
    // and choice() then falls back to column 0.
    column_box_->setCurrentIndex(keep_choice && previous >= 0 && previous < column_box_->count()
                                     ? previous
                                     : std::min(guessed, column_box_->count() - 1));
    // A sheet without any cells leaves the column box and import button disabled.
    column_box_->setEnabled(columns > 0);
    import_->setEnabled(columns > 0);
}

void SheetImportDialog::fill_preview()
{
    // The column count follows the column box, so fill_columns must run first.
    const std::uint32_t columns = static_cast<std::uint32_t>(column_box_->count());
    const sheets::SheetChoice chosen = choice();
    // clear() drops the old items and header labels; each new item set below is owned by the
    // table.
    preview_->clear();
    preview_->setColumnCount(static_cast<int>(columns));
    preview_->setRowCount(static_cast<int>(shown_.rows.size()));
    QStringList column_titles;
    for (std::uint32_t column = 0; column < columns; ++column)
        column_titles << letters(column);
    preview_->setHorizontalHeaderLabels(column_titles);
    QStringList row_titles;
    const QColor left_out = palette().color(QPalette::Disabled, QPalette::Text);
    // The pale fill marks the chosen column in every row, grey or not.
    const QColor isbn_column(255, 248, 204);
    for (std::size_t i = 0; i < shown_.rows.size(); ++i) {
        const sheets::PreviewRow &row = shown_.rows[i];
        row_titles << QString::number(row.number);
        // A row is imported only when it lies below the header row and has a cell in the chosen
        // column. With header row 1 and column C: row 1 is grey, row 2 with a C cell is normal,
        // and row 3 without one is grey. With no header, header_row is 0, so only the cell test
        // counts.
        const bool imported = row.number > chosen.header_row && cell_at(row, chosen.column) != nullptr;
        for (std::uint32_t column = 0; column < columns; ++column) {
            const std::string *text = cell_at(row, column);
            auto *item = new QTableWidgetItem(text ? shown_cell(*text) : QString());
            if (!imported)
                item->setForeground(left_out);
            if (column == chosen.column)
                item->setBackground(isbn_column);
            preview_->setItem(static_cast<int>(i), static_cast<int>(column), item);
        }
    }
    preview_->setVerticalHeaderLabels(row_titles);
    // Wide enough for a 13-digit ISBN or a short title, never wider than a third of the dialog.
    preview_->resizeColumnsToContents();
    for (int column = 0; column < preview_->columnCount(); ++column)
        preview_->setColumnWidth(column, std::clamp(preview_->columnWidth(column), 48, kMaxColumnWidth));
}

void SheetImportDialog::update_note()
{
    Text note;
    if (shown_.rows.empty()) {
        // An empty sheet gets only this message, without the grey-row sentence.
        note = Text(kEmptySheet);
    } else {
        // Without a guessed column, the request to choose one comes first and the rest of the note
        // is appended to it.
        if (!shown_.guess.column)
            note = Text(kNoColumn);
        const sheets::SheetChoice chosen = choice();
        // Header row 2 puts "2" between the two fragments of the titles message.
        if (chosen.header_row > 0)
            note += Text(kTitlesOn) + std::to_string(chosen.header_row) + Text(kRowsFrom);
        else
            note += Text(kEveryRow);
        note += Text(kGreyRows);
    }
    note_->setText(ui::qt_text(note));
}

sheets::SheetChoice SheetImportDialog::choice() const
{
    sheets::SheetChoice chosen;
    chosen.sheet = shown_.sheet;
    // With no current item (no columns), the column is 0.
    chosen.column = column_box_->currentIndex() >= 0 ? column_box_->currentData().toUInt() : 0;
    // title_row_ counts only while the box is checked; 0 means there is no header row.
    chosen.header_row = header_box_->isChecked() ? title_row_ : 0;
    return chosen;
}

std::size_t SheetImportDialog::chosen_sheet() const
{
    // This is the sheet last shown, not the box's current item; while a new sheet is being read,
    // the two can differ.
    return shown_.sheet;
}

QString SheetImportDialog::note_text() const
{
    // This is the label as update_note or show_reading last set it.
    return note_->text();
}

} // namespace lorvane::app
