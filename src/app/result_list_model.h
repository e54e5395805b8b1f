#pragma once
// ResultListModel: the report list's Qt model over ResultList, the one store of the work.
// Column 0 carries the check box (Qt::CheckStateRole); titles and alignments are the
// columns' own, and sorting rewrites the titles.
//
// ResultList reports changes on the thread that made them, with its lock held; this model
// only queues what it hears and applies it on the GUI thread on a short timer, so that 20
// lookups writing at once cost one repaint per tick: cell and mark changes of a tick become one
// dataChanged over the rows they touched, and any change of the rows themselves (import,
// deletion, sort) one reset. The rows a view has read are kept as Qt strings until they change,
// so a repaint of unchanged rows takes neither the list's lock nor a conversion.
#include "worklist/result_list.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lorvane::app {

class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultListModel)

public:
    // Milliseconds between a change and its repaint.
    static constexpr int kCoalesceMs = 30;
    // Rows kept as Qt strings at most (a few screens of the view).
    static constexpr std::size_t kCachedRows = 512;
    // A cell is shown from its first this many bytes (whole characters); only that part is
    // read from the list.
    static constexpr std::size_t kShownBytes = 160;
    // A tool tip shows a cell from its first this many bytes (whole characters), followed by
    // "…" when the cell goes on: a cell can hold megabytes.
    static constexpr std::size_t kToolTipBytes = 4096;

    explicit ResultListModel(ResultList &list, QObject *parent = nullptr);
    ~ResultListModel() override;

    ResultList &list() const { return list_; }
    // What the model hears of the list; it installs itself, and a second listener of the list
    // passes changes on to it (worklist/fan_out_observer.h).
    ResultListObserver &list_observer();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The title of a column (GBK), as shown; sorting rewrites it.
    Text column_title(int column) const;
    void set_column_title(int column, std::string_view gbk_title);

    // Applies every queued change now (GUI thread), instead of at the next tick.
    void apply_pending_changes();

Q_SIGNALS:
    // The user toggled the check box of `row` (click or space bar); the mark has changed.
    void check_toggled(int row, int checked);
    // The list's current row moved (set, deleted, or carried by a sort); -1: none.
    void current_row_changed(int row, bool scroll_into_view);

private:
    class Listener;
    struct Change;
    struct ShownRow {
        std::array<QString, kColumnCount> texts;
        bool checked = false;
    };

    // The row as the views see it now: read once from the list, then kept until it changes.
    const ShownRow &shown_row(int row) const;
    void forget_rows(std::size_t first, std::size_t last); // GUI thread

    void enqueue(Change change); // any thread, list lock held
    void schedule();             // GUI thread

    ResultList &list_;
    std::unique_ptr<Listener> listener_;
    std::array<QString, kColumnCount> titles_;
    int shown_rows_ = 0; // the row count the views know
    mutable std::unordered_map<int, ShownRow> shown_cache_;
    ShownRow missing_row_; // a row the list no longer has, until the tick tells the views

    std::mutex pending_mutex_;
    std::vector<Change> pending_;
    bool tick_requested_ = false;
    QTimer tick_;
};

} // namespace lorvane::app
