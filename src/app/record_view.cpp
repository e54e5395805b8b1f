/*
 * Shows one row of the result list at a time in a read-only dialog. show_current_row or step picks
 * an index, and show_row fills the heading, the source label and the text from that row's cells.
 * The ResultList is held by reference and read again on every show, so nothing of a row is kept
 * between calls. The highlighter works on the shown text one line at a time and knows nothing of
 * the record behind it.
 */
#include "app/record_view.h"

#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "ui/qt_text.h"
#include "worklist/result_list.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace lorvane::app {
namespace {

// "记录有损：" (the record is damaged) before the problems found.
constexpr std::string_view kDamaged = "记录有损："_gbk;
constexpr std::string_view kNoRecord = "此行没有MARC记录"_gbk;
constexpr std::string_view kEmptyList = "列表是空的"_gbk;

// Tags in bold blue, indicators in dark red, subfield codes in bold green: the parts a
// cataloguer reads a record by.
class MnemonicHighlighter final : public QSyntaxHighlighter {
public:
    explicit MnemonicHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
    {
        tag_.setForeground(QColor(0x1F, 0x4E, 0xA8));
        tag_.setFontWeight(QFont::Bold);
        indicators_.setForeground(QColor(0xA0, 0x30, 0x30));
        code_.setForeground(QColor(0x1E, 0x7B, 0x34));
        code_.setFontWeight(QFont::Bold);
    }

protected:
    // Works by column positions in a line: characters 0 to 3 are the tag (e.g. "=200"), 6 and 7
    // the two indicators, and from column 8 each "$" with the character after it is a subfield
    // code. Lines that do not start with "=" or are shorter than four characters stay plain.
    void highlightBlock(const QString &line) override
    {
        if (!line.startsWith(QLatin1Char('=')) || line.size() < 4) {
            return;
        }
        setFormat(0, 4, tag_);
        // Only the tag is coloured for the leader and the 00x fields, whatever follows it.
        const bool control = line.startsWith(QLatin1String("=LDR")) || line.startsWith(QLatin1String("=00"));
        if (control || line.size() < 8) {
            return;
        }
        setFormat(6, 2, indicators_);
        // Each search resumes two characters past the last code; a "$" that ends the line has no
        // code after it and fails the at + 1 < size test.
        for (qsizetype at = line.indexOf(QLatin1Char('$'), 8); at >= 0 && at + 1 < line.size();
             at = line.indexOf(QLatin1Char('$'), at + 2)) {
            setFormat(static_cast<int>(at), 2, code_);
        }
    }

private:
    QTextCharFormat tag_;
    QTextCharFormat indicators_;
    QTextCharFormat code_;
};

} // namespace

RecordView::RecordView(ResultList &list, SourceNote source_note, QWidget *parent)
    : QDialog(parent), list_(list), source_note_(std::move(source_note))
{
    setObjectName(QStringLiteral("RecordView"));
    setWindowTitle(QString::fromUtf8("查看MARC记录"));
    resize(640, 420);
    heading_ = new QLabel(this);
    heading_->setTextFormat(Qt::PlainText);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("source"));
    source_->setTextFormat(Qt::PlainText);
    source_->hide();
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Parented to the document, so it lives as long as the document; no pointer to it is kept.
    new MnemonicHighlighter(text_->document());

    previous_ = new QPushButton(QString::fromUtf8("上一条"), this);
    next_ = new QPushButton(QString::fromUtf8("下一条"), this);
    copy_ = new QPushButton(QString::fromUtf8("复制"), this);
    auto *close = new QPushButton(QString::fromUtf8("关闭"), this);
    previous_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    next_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // Only the close button keeps auto-default, so focusing copy, previous or next does not make
    // it the button that Enter presses.
    copy_->setAutoDefault(false);
    previous_->setAutoDefault(false);
    next_->setAutoDefault(false);
    connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { step(1); });
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(record_text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(source_);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
}

QString RecordView::record_text() const
{
    return text_->toPlainText();
}

QString RecordView::heading_text() const
{
    return heading_->text();
}

QString RecordView::source_text() const
{
    // A hidden label means the row has no note, so an empty string is returned rather than the
    // label's earlier text.
    return source_->isHidden() ? QString() : source_->text();
}

void RecordView::show_source(std::optional<RowId> row)
{
    // With no row, or no note function given, the note is empty and the label is hidden.
    const Text note = row && source_note_ ? source_note_(*row) : Text();
    source_->setText(ui::qt_text(note));
    source_->setVisible(!note.empty());
}

void RecordView::show_current_row()
{
    const std::size_t rows = list_.size();
    if (rows == 0) {
        heading_->setText(ui::qt_text(kEmptyList));
        show_source(std::nullopt);
        text_->clear();
        previous_->setEnabled(false);
        next_->setEnabled(false);
        return;
    }
    // Clamped so a current row left past the end still shows a valid row, and no current row is
    // taken as 0; e.g. current 7 in a 5-row list shows index 4.
    show_row(std::min(list_.current_row().value_or(0), rows - 1));
}

bool RecordView::step(int step)
{
    const std::size_t rows = list_.size();
    const std::optional<std::size_t> current = list_.current_row();
    // Without a current row this only shows the clamped row; the list's current row is left unset.
    if (rows == 0 || !current) {
        show_current_row();
        return false;
    }
    // Checked before the index is computed, so the size_t never wraps below zero or runs past the
    // last row. Only the sign of step counts: step(5) moves one row, like step(1).
    if ((step < 0 && *current == 0) || (step > 0 && *current + 1 >= rows)) {
        return false;
    }
    const std::size_t index = step < 0 ? *current - 1 : *current + 1;
    list_.set_current_row(index);
    show_row(index);
    return true;
}

void RecordView::show_row(std::size_t index)
{
    const std::size_t rows = list_.size();
    // The heading counts rows from 1: index 0 of 12 rows reads "第 1 行，共 12 行".
    const Text isbn = list_.cell(index, column::kIsbn);
    // "第 N 行，共 M 行  ISBN"
    heading_->setText(QString::fromUtf8("第 %1 行，共 %2 行  %3").arg(index + 1).arg(rows).arg(ui::qt_text(isbn)));
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < rows);
    show_source(list_.id_at(index));

    const Text bytes = list_.cell(index, column::kMarc);
    if (bytes.empty()) {
        text_->setPlainText(ui::qt_text(kNoRecord));
        return;
    }
    // A damaged parse still shows whatever record it yielded, with the problems appended below it
    // rather than in its place.
    const marc::ParsedRecord parsed = marc::parse_record(bytes);
    QString shown = QString::fromUtf8(marc::mnemonic_text(parsed.record, marc::Charset::Utf8));
    // Each "\r\n" becomes one line break, so every line of the mnemonic text is one block, which
    // the highlighter colours on its own.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (parsed.damaged()) {
        shown += QLatin1Char('\n') + ui::qt_text(kDamaged) + QString::fromStdString(parsed.error());
    }
    text_->setPlainText(shown);
}

} // namespace lorvane::app
