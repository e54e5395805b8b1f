#pragma once
// SheetImportDialog: "导入表格", what an order list's import will take before it replaces the list:
// the sheet (a choice when the workbook has several), the ISBN column (any column, by its letters
// and title), whether the table's first row holds titles, and the first rows, those the import
// leaves out in grey. The sheets are read elsewhere (off the GUI thread): the dialog asks for a
// sheet by `sheet_chosen` and shows it when given.
#include "sheets/isbn_column.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lorvane::app {

// One sheet as the dialog shows it: where the ISBNs seem to be and the rows at its top.
struct SheetPreview {
    std::size_t sheet = 0;
    sheets::ColumnGuess guess;
    std::vector<sheets::PreviewRow> rows;
};

class SheetImportDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetImportDialog)

public:
    // Preview cells are cut to this many characters, and at most this many columns are offered.
    static constexpr int kShownCharacters = 40;
    static constexpr std::uint32_t kMaxColumns = 702; // A … ZZ
    static constexpr int kMaxColumnWidth = 200;       // pixels of a preview column

    // `file_name` as shown; `sheet_names` UTF-8 (a CSV file: one, empty).
    SheetImportDialog(const QString &file_name, const std::vector<std::string> &sheet_names, QWidget *parent = nullptr);

    // Shows `preview` and makes the controls usable again.
    void show_sheet(const SheetPreview &preview);
    // While a sheet is being read: the controls wait.
    void show_reading();

    // The sheet, column and header row the import takes.
    sheets::SheetChoice choice() const;
    std::size_t chosen_sheet() const;

    QComboBox *sheet_box() const { return sheet_box_; }
    QComboBox *column_box() const { return column_box_; }
    QCheckBox *header_box() const { return header_box_; }
    QTableWidget *preview_table() const { return preview_; }
    QPushButton *import_button() const { return import_; }
    QString note_text() const;

Q_SIGNALS:
    // The user chose another sheet; show_sheet is to follow.
    void sheet_chosen(std::size_t sheet);

private:
    void fill_columns(bool keep_choice); // else the guess's column
    void fill_preview();
    void update_note();

    SheetPreview shown_;
    std::uint32_t title_row_ = 0; // the row "第一行是标题" means (0: the sheet has no rows)
    QComboBox *sheet_box_ = nullptr;
    QComboBox *column_box_ = nullptr;
    QCheckBox *header_box_ = nullptr;
    QTableWidget *preview_ = nullptr;
    QLabel *note_ = nullptr;
    QPushButton *import_ = nullptr;
};

} // namespace lorvane::app
