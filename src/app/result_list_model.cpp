#include "app/result_list_model.h"

#include "ui/qt_text.h"
#include "worklist/columns.h"

#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace lorvane::app {
namespace {

// "…", after a text that was cut.
constexpr QChar kCutMark(0x2026);

// A cell's tool tip: its start, marked when cut. Qt lays out a tool tip that looks like markup
// as rich text; the service's text is shown as it is, escaped and with its spaces and line
// breaks kept.
QString tool_tip_text(const CellStart &start)
{
    QString text = ui::qt_text(start.text);
    if (start.cut) {
        text += kCutMark;
    }
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

struct ResultListModel::Change {
    enum class Kind { Rows, Cells, Current };
    Kind kind = Kind::Cells;
    std::size_t first = 0; // Cells: rows [first, last]
    std::size_t last = 0;
    ColumnMask columns = 0;
    std::optional<std::size_t> current; // Current
    bool scroll = false;

    static Change rows()
    {
        Change change;
        change.kind = Kind::Rows;
        return change;
    }
    static Change cells(std::size_t first_row, std::size_t last_row, ColumnMask changed)
    {
        Change change;
        change.first = first_row;
        change.last = last_row;
        change.columns = changed;
        return change;
    }
    static Change current_row(std::optional<std::size_t> index, bool scroll_into_view)
    {
        Change change;
        change.kind = Kind::Current;
        change.current = index;
        change.scroll = scroll_into_view;
        return change;
    }
};

class ResultListModel::Listener final : public ResultListObserver {
public:
    explicit Listener(ResultListModel &model) : model_(model) {}

    void rows_inserted(IndexRange) override { model_.enqueue(Change::rows()); }
    void rows_removed(std::span<const IndexRange>) override { model_.enqueue(Change::rows()); }
    void reset(ResetCause) override { model_.enqueue(Change::rows()); }
    void cells_changed(RowId, std::size_t index, ColumnMask columns) override
    {
        model_.enqueue(Change::cells(index, index, columns));
    }
    void marks_changed(IndexRange rows) override
    {
        if (rows.count > 0) {
            model_.enqueue(Change::cells(rows.first, rows.first + rows.count - 1, column_bit(0)));
        }
    }
    void current_row_changed(std::optional<std::size_t> index, bool scroll_into_view) override
    {
        model_.enqueue(Change::current_row(index, scroll_into_view));
    }

private:
    ResultListModel &model_;
};

ResultListModel::ResultListModel(ResultList &list, QObject *parent)
    : QAbstractTableModel(parent), list_(list), listener_(std::make_unique<Listener>(*this))
{
    for (int column = 0; column < kColumnCount; ++column) {
        titles_[static_cast<std::size_t>(column)] = ui::qt_text(column_infos()[static_cast<std::size_t>(column)].title);
    }
    tick_.setSingleShot(true);
    tick_.setInterval(kCoalesceMs);
    connect(&tick_, &QTimer::timeout, this, &ResultListModel::apply_pending_changes);
    list_.set_observer(listener_.get());
    shown_rows_ = static_cast<int>(std::min<std::size_t>(list_.size(), std::numeric_limits<int>::max()));
}

ResultListObserver &ResultListModel::list_observer()
{
    return *listener_;
}

ResultListModel::~ResultListModel()
{
    // Taking the list's lock, so no callback is running into this model afterwards.
    list_.set_observer(nullptr);
}

void ResultListModel::enqueue(Change change)
{
    std::lock_guard lock(pending_mutex_);
    pending_.push_back(change);
    if (!tick_requested_) {
        tick_requested_ = true;
        QMetaObject::invokeMethod(this, &ResultListModel::schedule, Qt::QueuedConnection);
    }
}

void ResultListModel::schedule()
{
    if (!tick_.isActive()) {
        tick_.start();
    }
}

void ResultListModel::apply_pending_changes()
{
    std::vector<Change> changes;
    {
        std::lock_guard lock(pending_mutex_);
        changes.swap(pending_);
        tick_requested_ = false;
    }
    tick_.stop();
    if (changes.empty()) {
        return;
    }

    const bool rows_changed =
        std::any_of(changes.begin(), changes.end(), [](const Change &c) { return c.kind == Change::Kind::Rows; });
    if (rows_changed) {
        // Indices queued before a change of the rows are stale: re-read everything.
        beginResetModel();
        shown_cache_.clear();
        shown_rows_ = static_cast<int>(std::min<std::size_t>(list_.size(), std::numeric_limits<int>::max()));
        endResetModel();
    } else {
        std::size_t first = std::numeric_limits<std::size_t>::max();
        std::size_t last = 0;
        ColumnMask columns = 0;
        for (const Change &change : changes) {
            if (change.kind == Change::Kind::Cells) {
                first = std::min(first, change.first);
                last = std::max(last, change.last);
                columns |= change.columns;
            }
        }
        if (columns != 0 && shown_rows_ > 0 && first < static_cast<std::size_t>(shown_rows_)) {
            last = std::min(last, static_cast<std::size_t>(shown_rows_ - 1));
            forget_rows(first, last);
            int first_column = 0;
            while ((columns & column_bit(first_column)) == 0) {
                ++first_column;
            }
            int last_column = kColumnCount - 1;
            while ((columns & column_bit(last_column)) == 0) {
                --last_column;
            }
            Q_EMIT dataChanged(index(static_cast<int>(first), first_column),
                               index(static_cast<int>(last), last_column));
        }
    }

    // Only the last move of the current row matters. A change of the rows after it moves the
    // current row without a notice of its own (deleting rows above it), so the index queued
    // before is stale then: the list says where its current row is now.
    const auto last_current =
        std::find_if(changes.rbegin(), changes.rend(), [](const Change &c) { return c.kind == Change::Kind::Current; });
    const auto last_rows =
        std::find_if(changes.rbegin(), changes.rend(), [](const Change &c) { return c.kind == Change::Kind::Rows; });
    if (last_current != changes.rend() || rows_changed) {
        const bool queued_is_newest = last_current != changes.rend() && last_current < last_rows;
        const std::optional<std::size_t> current = queued_is_newest ? last_current->current : list_.current_row();
        const bool scroll = last_current != changes.rend() && last_current->scroll;
        Q_EMIT current_row_changed(current ? static_cast<int>(*current) : -1, scroll);
    }
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown_rows_;
}

int ResultListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

const ResultListModel::ShownRow &ResultListModel::shown_row(int row) const
{
    if (const auto found = shown_cache_.find(row); found != shown_cache_.end()) {
        return found->second;
    }
    // The start of each cell only, as a view can show it in one line: no column is that wide,
    // and laying out (or copying) a whole MARC record to elide it spends time on text nobody
    // sees.
    const std::optional<ResultRow> read = list_.row_start(static_cast<std::size_t>(row), kShownBytes);
    if (!read) {
        return missing_row_; // deleted; the next tick resets the views
    }
    // A view reads the rows it shows: a few screens' worth. Beyond that, start afresh.
    if (shown_cache_.size() >= kCachedRows) {
        shown_cache_.clear();
    }
    ShownRow &shown = shown_cache_[row];
    for (int column = 0; column < kColumnCount; ++column) {
        shown.texts[static_cast<std::size_t>(column)] = ui::qt_text(read->cells[static_cast<std::size_t>(column)]);
    }
    shown.checked = read->checked;
    return shown;
}

void ResultListModel::forget_rows(std::size_t first, std::size_t last)
{
    for (auto it = shown_cache_.begin(); it != shown_cache_.end();) {
        const auto row = static_cast<std::size_t>(it->first);
        it = row >= first && row <= last ? shown_cache_.erase(it) : std::next(it);
    }
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown_rows_) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return shown_row(index.row()).texts[static_cast<std::size_t>(index.column())];
    case Qt::ToolTipRole:
        return tool_tip_text(list_.cell_start(static_cast<std::size_t>(index.row()), index.column(), kToolTipBytes));
    case Qt::CheckStateRole:
        if (index.column() == 0) {
            return shown_row(index.row()).checked ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::TextAlignmentRole: {
        const bool centre = column_infos()[static_cast<std::size_t>(index.column())].alignment == Alignment::Centre;
        return QVariant::fromValue(Qt::Alignment(centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter)));
    }
    default:
        return {};
    }
}

bool ResultListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= shown_rows_) {
        return false;
    }
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    if (!list_.set_checked(static_cast<std::size_t>(index.row()), checked)) {
        return false;
    }
    shown_cache_.erase(index.row());
    // The view shows the new mark at once; the list's own notice follows on the next tick.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT check_toggled(index.row(), checked ? 1 : 0);
    return true;
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return titles_[static_cast<std::size_t>(section)];
    }
    if (role == Qt::TextAlignmentRole) {
        const bool centre = column_infos()[static_cast<std::size_t>(section)].alignment == Alignment::Centre;
        return QVariant::fromValue(Qt::Alignment(centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter)));
    }
    return {};
}

Text ResultListModel::column_title(int column) const
{
    if (!is_valid_column(column)) {
        return {};
    }
    return ui::gbk_text(titles_[static_cast<std::size_t>(column)]);
}

void ResultListModel::set_column_title(int column, std::string_view gbk_title)
{
    if (!is_valid_column(column)) {
        return;
    }
    titles_[static_cast<std::size_t>(column)] = ui::qt_text(gbk_title);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

} // namespace lorvane::app
