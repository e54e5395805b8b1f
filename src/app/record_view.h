#pragma once
// RecordView: "查看MARC记录", the current row's record in the mnemonic line form
// ("=LDR  …", "=001  …", "=200  1\$a…$f…"), tags, indicators and subfield codes set off; a copy
// to the clipboard, and the previous and next rows without closing. It reads the list by row
// index and moves the list's current row, so the list and the view stay on the same row. A row
// a library catalogue target answered also says which target, and "共N条，取第K条" when the
// target held several records for the ISBN.
#include "text/text.h"
#include "worklist/row_types.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lorvane {
class ResultList;
}

namespace lorvane::app {

class RecordView final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordView)

public:
    // What to say of a row's source (GBK; empty: nothing).
    using SourceNote = std::function<Text(RowId)>;

    RecordView(ResultList &list, SourceNote source_note = {}, QWidget *parent = nullptr);

    // Shows the list's current row (the first row when none is current).
    void show_current_row();
    // Moves the current row by `step` rows and shows it; false at either end of the list.
    bool step(int step);

    QString record_text() const;  // the shown lines, as copied
    QString heading_text() const; // which row, and its ISBN
    QString source_text() const;  // which target answered the row; empty for the service
    QPushButton *previous_button() const { return previous_; }
    QPushButton *next_button() const { return next_; }
    QPushButton *copy_button() const { return copy_; }

private:
    void show_row(std::size_t index);
    void show_source(std::optional<RowId> row);

    ResultList &list_;
    SourceNote source_note_;
    QLabel *heading_ = nullptr;
    QLabel *source_ = nullptr;
    QPlainTextEdit *text_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *copy_ = nullptr;
};

} // namespace lorvane::app
