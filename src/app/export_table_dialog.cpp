/*
 * Builds a dialog with a checkbox, on at first, and a label under it. The label shows sheet_text
 * while the box is checked and rows_text while it is not. Each toggle rewrites the label through
 * update_text. rows_text() returns the label's current text, so it follows the box.
 */
#include "app/export_table_dialog.h"

#include "text/gbk_literal.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane::app {
namespace {

constexpr std::string_view kKeep = "保留原表格各列"_gbk;
constexpr std::string_view kExport = "导出"_gbk;
constexpr std::string_view kCancel = "取消"_gbk;

} // namespace

ExportTableDialog::ExportTableDialog(const QString &title, const QString &rows_text, const QString &sheet_text,
                                     QWidget *parent)
    : QDialog(parent), rows_text_(rows_text), sheet_text_(sheet_text)
{
    setObjectName(QStringLiteral("ExportTableDialog"));
    setWindowTitle(title);
    keep_ = new QCheckBox(ui::qt_text(kKeep), this);
    keep_->setChecked(true);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setMinimumWidth(360);
    export_ = new QPushButton(ui::qt_text(kExport), this);
    auto *cancel = new QPushButton(ui::qt_text(kCancel), this);
    export_->setDefault(true);
    // Only the export button is the default, so Enter exports.
    cancel->setAutoDefault(false);
    connect(keep_, &QCheckBox::toggled, this, &ExportTableDialog::update_text);
    connect(export_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(keep_);
    layout->addWidget(text_);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Fills the label for the box's starting state, since toggled fires only on a change.
    update_text();
}

bool ExportTableDialog::keep_original() const
{
    return keep_->isChecked();
}

QString ExportTableDialog::rows_text() const
{
    return text_->text();
}

void ExportTableDialog::update_text()
{
    text_->setText(keep_->isChecked() ? sheet_text_ : rows_text_);
}

} // namespace lorvane::app
