/*
 * Builds the dialog that orders the sources of a chained run: every catalogue and every target
 * becomes one checkable row, with the order kept from before first and checked, and the rest after
 * it unchecked. Each row stores its index into sources_, so moving rows never reorders sources_.
 * checked_sources maps the checked rows, top to bottom, back through that index. start refuses an
 * empty choice with a warning; otherwise it accepts and emits the chosen sources.
 */
#include "app/chain_dialog.h"

#include "text/gbk_literal.h"
#include "ui/qt_text.h"
#include "ui/ui_runtime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lorvane::app {
namespace {

constexpr std::string_view kTitle = "按顺序查询"_gbk;
constexpr std::string_view kNothingChecked = "请至少选中一个库或目标"_gbk;
constexpr std::string_view kHint =
    "先在第一个来源中查全部，再把未命中的依次到后面的来源中查询。勾选要查的来源，用上移、下移排好顺序。"_gbk;

QString shown_name(const ChainSource &source)
{
    // A catalogue source shows its catalogue caption; a target source shows target_section of its
    // name.
    return ui::qt_text(source.catalogue ? Text(catalogue_caption(*source.catalogue)) : target_section(source.target));
}

bool same_source(const ChainSource &a, const ChainSource &b)
{
    // Two catalogue sources match by kind alone. Two target sources have no catalogue on either
    // side and match when their names are equal ignoring case, so "Abc" and "ABC" are one source.
    // A catalogue never matches a target, because the catalogue fields differ.
    return a.catalogue == b.catalogue && (a.catalogue || equals_ignoring_case(a.target, b.target));
}

} // namespace

ChainDialog::ChainDialog(const std::vector<ChainSource> &kept, const std::vector<Text> &targets, ui::UiRuntime &runtime,
                         QWidget *parent)
    : QDialog(parent), runtime_(runtime)
{
    setObjectName(QStringLiteral("ChainDialog"));
    setWindowTitle(ui::qt_text(kTitle));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("sources"));

    // Every catalogue is listed in kAllCatalogues order, then every target in the order given.
    std::vector<ChainSource> all;
    for (DatabaseKind catalogue : kAllCatalogues)
        all.push_back({catalogue, {}});
    for (const Text &name : targets)
        all.push_back({std::nullopt, name});
    // The kept order first (sources gone since left out), then the rest unchecked.
    for (const ChainSource &source : kept) {
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const ChainSource &known) { return same_source(known, source); });
        // A kept source is added only if it still exists and has not been added yet, so a
        // duplicate in `kept` adds one row. It is added as `*found`, which keeps today's spelling
        // of a target name.
        if (found != all.end() && std::none_of(sources_.begin(), sources_.end(),
                                               [&](const ChainSource &added) { return same_source(added, *found); }))
            add_source(*found, true);
    }
    // Whatever the kept order did not name follows, unchecked, in the order of `all`.
    for (const ChainSource &source : all)
        if (std::none_of(sources_.begin(), sources_.end(),
                         [&](const ChainSource &added) { return same_source(added, source); }))
            add_source(source, false);
    // Row 0 becomes current so that up and down act at once; on an empty list the current row
    // stays -1, and move_current ignores it.
    list_->setCurrentRow(0);

    up_ = new QPushButton(QString::fromUtf8("上移"), this);
    down_ = new QPushButton(QString::fromUtf8("下移"), this);
    start_ = new QPushButton(QString::fromUtf8("开始查询"), this);
    auto *cancel = new QPushButton(QString::fromUtf8("取消"), this);
    // Only the start button may be the default, so Enter starts the run rather than moving a row.
    for (QPushButton *button : {up_, down_, cancel})
        button->setAutoDefault(false);
    start_->setDefault(true);
    connect(up_, &QPushButton::clicked, this, [this] { move_current(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { move_current(1); });
    connect(start_, &QPushButton::clicked, this, &ChainDialog::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *hint = new QLabel(ui::qt_text(kHint), this);
    hint->setWordWrap(true);
    auto *moves = new QVBoxLayout;
    moves->addWidget(up_);
    moves->addWidget(down_);
    moves->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(moves);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
}

void ChainDialog::add_source(const ChainSource &source, bool checked)
{
    auto *item = new QListWidgetItem(shown_name(source), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // This index into sources_ travels with the item through takeItem and insertItem, so it stays
    // valid after any number of moves.
    item->setData(Qt::UserRole, static_cast<int>(sources_.size()));
    sources_.push_back(source);
}

void ChainDialog::move_current(int step)
{
    const int row = list_->currentRow();
    const int to = row + step;
    // Nothing happens when no row is current or the step would leave the list. For example, row 0
    // with step -1 gives to = -1.
    if (row < 0 || to < 0 || to >= list_->count())
        return;
    // Taking the item out and putting it back keeps its check state and its stored index.
    QListWidgetItem *item = list_->takeItem(row);
    list_->insertItem(to, item);
    list_->setCurrentRow(to);
}

std::vector<ChainSource> ChainDialog::checked_sources() const
{
    std::vector<ChainSource> checked;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem *item = list_->item(row);
        if (item->checkState() == Qt::Checked)
            checked.push_back(sources_[static_cast<std::size_t>(item->data(Qt::UserRole).toInt())]);
    }
    return checked;
}

void ChainDialog::start()
{
    const std::vector<ChainSource> sources = checked_sources();
    if (sources.empty()) {
        // The warning leaves the dialog open, so the user can check a source and try again.
        runtime_.message_box(kNothingChecked, ui::kMessageOk | ui::kMessageIconWarning, kTitle);
        return;
    }
    // The dialog closes first; the signal then carries this local copy of the choice.
    accept();
    Q_EMIT start_requested(sources);
}

} // namespace lorvane::app
