#pragma once
// ExportTableDialog: the step before "导出列表到Excel" writes a list imported from an order list:
// "保留原表格各列" (on at first) gives the order list back, every row of its sheet with the results
// beside its own columns; off, the list's rows are written as for any list. The text under the
// box says which rows each choice writes.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lorvane::app {

class ExportTableDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportTableDialog)

public:
    // `rows_text`: which list rows the export takes without the box; `sheet_text`: the order
    // list's sheet as the text names it.
    ExportTableDialog(const QString &title, const QString &rows_text, const QString &sheet_text,
                      QWidget *parent = nullptr);

    bool keep_original() const;
    QCheckBox *keep_box() const { return keep_; }
    QPushButton *export_button() const { return export_; }
    QString rows_text() const;

private:
    void update_text();

    QString rows_text_;
    QString sheet_text_;
    QCheckBox *keep_ = nullptr;
    QLabel *text_ = nullptr;
    QPushButton *export_ = nullptr;
};

} // namespace lorvane::app
