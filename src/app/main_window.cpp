/*
 * Builds the query window at its design geometry: the catalogue group, the query buttons, the
 * report list over a ResultListModel, the details box, the progress bar, the hidden thread-limit
 * box and cell editor, the menu bar and a five-pane status bar. Menu items, target items, header
 * right-clicks, file drops and the cell editor's focus loss are turned into signals for the
 * handlers to act on. set_target_choices rebuilds the 目标 menu's target items, and
 * show_target_source keeps their check marks, the catalogue buttons and the group caption in step.
 */
#include "app/main_window.h"

#include "app/control_builder.h"
#include "app/report_list_events.h"
#include "app/result_list_model.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "worklist/columns.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include <limits>

namespace lorvane::app {
namespace {

// One menu entry: the command its action emits, its UTF-8 text, and an optional Latin-1 shortcut
// (null for none).
struct MenuItem {
    MenuCommand command;
    const char *text;
    const char *shortcut = nullptr;
};

struct Menu {
    const char *title; // spaces kept: they are part of the design
    std::vector<MenuItem> items;
};

// Built once, on the first call. The 目标 menu must stay last, because build_menus keeps the last
// menu as the one the targets are appended to. Each command should appear exactly once: actions_
// is indexed by command, so a repeat overwrites the earlier action and a missing one leaves
// menu_action returning null.
const std::vector<Menu> &menus()
{
    static const std::vector<Menu> all = {
        {"       菜单       ", {{MenuCommand::ImportIsbn, "导入ISBN"}}},
        {"操作",
         {{MenuCommand::CountRows, "查询总数"},
          {MenuCommand::CheckAll, "全部选中"},
          {MenuCommand::InvertChecks, "反向选中"},
          {MenuCommand::DeleteChecked, "删除选中"},
          {MenuCommand::CheckHits, "选中已命中"},
          {MenuCommand::CheckMisses, "选中未命中"},
          {MenuCommand::CheckInvalidIsbns, "选中无效ISBN"},
          {MenuCommand::ViewRecord, "查看MARC记录", "Ctrl+M"}}},
        {"       导出       ",
         {{MenuCommand::ExportMarc, "导出选中MARC"},
          {MenuCommand::ExportIsbn, "导出选中ISBN"},
          {MenuCommand::ExportMarcXml, "导出选中MARCXML"},
          {MenuCommand::ExportMarcText, "导出选中MARC文本"},
          {MenuCommand::ExportListXlsx, "导出列表到Excel"},
          {MenuCommand::ExportListCsv, "导出列表到CSV"}}},
        {"一键查询",
         {{MenuCommand::RequeryAcquisitions, "查询采访库未命中"},
          {MenuCommand::RequeryCalis, "查询Calis库未命中"},
          {MenuCommand::RequeryNational, "查询国图库未命中"},
          {MenuCommand::RequeryHistory, "查询历史库未命中"},
          {MenuCommand::RequeryFailed, "重查失败"},
          {MenuCommand::ChainRun, "按顺序查询…"}}},
        {"   查询操作    ", {{MenuCommand::Pause, "暂停"}, {MenuCommand::Resume, "恢复"}}},
        {"目标", {{MenuCommand::ManageTargets, "目标管理…"}}},
    };
    return all;
}

// Status-bar panes: width and design text. Panes of width 0 are never visible.
struct Pane {
    int width;
    const char *text;
};
// The index is the pane's number. Pane 1 takes show_status's messages, and pane 3 is the time-left
// pane that show_time_left finds by its object name "pane3" and gives a width while it has text.
constexpr std::array<Pane, 5> kPanes = {{
    {60, "套录状态："},
    {500, ""},
    {0, "申请状态："},
    {0, ""},
    {0, "      自用版"},
}};

constexpr const char *kCatalogueGroupCaption = "采访库";
constexpr const char *kTargetCaptionPrefix = "目标：";

// A group box placed from its design, with the design caption as its title.
QGroupBox *make_group(QWidget *parent, const ControlDesign &design)
{
    auto *group = place(new QGroupBox(parent), design);
    group->setTitle(QString::fromUtf8(design.caption));
    return group;
}

// Plain text, so a label's text is never read as rich text.
QLabel *make_label(QWidget *parent, const ControlDesign &design)
{
    auto *label = make_control<QLabel>(parent, design);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The order of steps matters. model_ must exist before build_controls hands it to the list view.
// ReportListEvents needs list_view_, and the event filter needs cell_editor_, which
// build_hidden_controls creates.
MainWindow::MainWindow(ResultList &list, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Lorvane"));
    model_ = new ResultListModel(list, this);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);
    build_controls(client);
    build_hidden_controls(client);
    list_events_ = new ReportListEvents(*list_view_, *model_, list);
    cell_editor_->installEventFilter(this);
    build_menus();
    build_status_bar();
    // A text file dropped on the window is imported; the list passes drops on to the window, and
    // the two edits leave them to it too (they would take the file's name as text).
    setAcceptDrops(true);
    details_->setAcceptDrops(false);
    cell_editor_->setAcceptDrops(false);
    QHeaderView *header = list_view_->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint &at) { Q_EMIT header_menu_requested(header->mapToGlobal(at)); });
    // The window keeps its design size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow() = default;

// Only the cell editor's FocusOut raises the signal. The event is not consumed here; the base
// class decides what happens to it.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cell_editor_ && event->type() == QEvent::FocusOut) {
        Q_EMIT cell_editor_focus_lost();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Anything is taken, so that a refused drop can say why.
    event->acceptProposedAction();
}

// Every URL must be a local file. For example, one local file and one web link give one path
// against two URLs, so an empty list is emitted. A drop with no URLs at all also emits an empty
// list, which the handlers read as "no file".
void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    if (paths.size() != event->mimeData()->urls().size()) {
        paths.clear(); // something that is no local file: refused as a whole
    }
    event->acceptProposedAction();
    Q_EMIT paths_dropped(paths);
}

// catalogues_ holds the radio buttons in catalogue order, so lx 1 to 4 map to indexes 0 to 3 (see
// catalogue_button). 采访库 starts checked.
void MainWindow::build_controls(QWidget *client)
{
    QGroupBox *catalogues = make_group(client, {"分组框1", {8, 10, 248, 46}, true, kCatalogueGroupCaption});
    catalogue_group_ = catalogues;
    catalogues_[0] = make_control<QRadioButton>(catalogues, {"单选框_采访", {5, 18, 56, 24}, true, "采访库"});
    catalogues_[1] = make_control<QRadioButton>(catalogues, {"单选框_calis", {63, 18, 64, 24}, true, "Calis库"});
    catalogues_[2] = make_control<QRadioButton>(catalogues, {"单选框_国图", {126, 18, 56, 24}, true, "国图库"});
    catalogues_[3] = make_control<QRadioButton>(catalogues, {"单选框_历史库", {185, 18, 56, 24}, true, "历史库"});
    catalogues_[0]->setChecked(true);

    QGroupBox *query = make_group(client, {"分组框2", {256, 10, 264, 46}, true, "查询"});
    make_control<QPushButton>(query, {"按钮_开始采集", {16, 18, 48, 20}, true, "查全部"});
    make_control<QPushButton>(query, {"按钮_查选中", {78, 18, 48, 20}, true, "查选中"});
    make_control<QPushButton>(query, {"按钮_一键查询", {144, 16, 96, 24}, true, "四库自动查询"});

    list_view_ = place(new QTableView(client), {"超级列表框1", {8, 57, 504, 419}});
    list_view_->setModel(model_);
    list_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_view_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_view_->setShowGrid(false);
    list_view_->setWordWrap(false);
    list_view_->setTextElideMode(Qt::ElideRight);
    list_view_->verticalHeader()->hide();
    list_view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's line height plus 4 pixels.
    list_view_->verticalHeader()->setDefaultSectionSize(list_view_->fontMetrics().height() + 4);
    list_view_->horizontalHeader()->setSectionsClickable(true);
    list_view_->horizontalHeader()->setHighlightSections(false);
    list_view_->horizontalHeader()->setMinimumSectionSize(0);
    list_view_->horizontalHeader()->setStretchLastSection(false);
    list_view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each of the kColumnCount columns gets its design width; a design width of 0 hides the column
    // through set_column_width.
    for (int column = 0; column < kColumnCount; ++column) {
        set_column_width(column, column_infos()[static_cast<std::size_t>(column)].width);
    }

    details_ = place(new QPlainTextEdit(client), {"编辑框_详细信息", {8, 480, 520, 48}});
    progress_ = place(new QProgressBar(client), {"进度条1", {8, 482, 504, 46}, false});
    progress_->setTextVisible(false); // a bar only, as the system's progress control draws it

    QGroupBox *threads = make_group(client, {"分组框3", {312, 80, 104, 40}, false, ""});
    make_label(threads, {"线程数", {8, 8, 52, 24}, false, "线程数："});
    // The thread-limit box starts with the text "20".
    thread_limit_ = make_control<QLineEdit>(threads, {"编辑框_线程数", {64, 8, 32, 24}, false, "20"});
}

void MainWindow::build_hidden_controls(QWidget *client)
{
    // The page container and what it holds: never shown, kept because handlers are bound to
    // its buttons.
    auto *pages = place(new QTabWidget(client), {"选择夹1", {380, 269, 100, 100}, false});
    auto *page = new QWidget(pages);
    pages->addTab(page, QString());
    make_control<QPushButton>(page, {"删除选中", {16, 342, 60, 24}, false, "删除选中"});
    make_control<QPushButton>(page, {"删除筛选", {9, 376, 70, 24}, false, "删除未命中"});
    make_control<QPushButton>(page, {"按钮_删除选中行", {11, 416, 72, 24}, false, "删除选中行"});
    make_control<QCheckBox>(page, {"选择框_打开网页", {12, 188, 104, 24}, false, "同步打开商品页"});
    make_control<QCheckBox>(page, {"选择框_清空", {23, 296, 56, 16}, false, "清空"})->setChecked(true);

    // The in-place cell editor sits in the container by design, but is shown over the list by
    // itself, so it lives on the client area; 20 pixels high once the window is created.
    cell_editor_ = make_control<QLineEdit>(client, {"编辑框1", {87, 130, 40, 16}, false});
    // No length limit (Qt's default is 32,767 characters): a MARC record can be longer.
    cell_editor_->setMaxLength(std::numeric_limits<int>::max());
}

void MainWindow::build_menus()
{
    for (const Menu &menu : menus()) {
        QMenu *popup = menuBar()->addMenu(QString::fromUtf8(menu.title));
        // Reassigned on every pass, so once the loop ends it points at the last menu.
        target_menu_ = popup; // the last menu, 目标, also lists the targets
        for (const MenuItem &item : menu.items) {
            QAction *action = popup->addAction(QString::fromUtf8(item.text));
            if (item.shortcut != nullptr) {
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            }
            const MenuCommand command = item.command;
            // Slot chosen by the command's value, not by menu order; kMenuCommandCount must cover
            // every enumerator.
            actions_[static_cast<std::size_t>(command)] = action;
            // The command is captured by value, so each action emits its own command.
            connect(action, &QAction::triggered, this, [this, command] { Q_EMIT menu_triggered(command); });
        }
    }
}

void MainWindow::build_status_bar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QString::fromUtf8("状态条1"));
    bar->setSizeGripEnabled(false);
    // Pane 0 has a fixed 60 pixels. Pane 1 has stretch 1 and a minimum of 0, so it shrinks when
    // pane 3 appears. Width-0 panes start hidden.
    for (std::size_t i = 0; i < kPanes.size(); ++i) {
        auto *pane = new QLabel(QString::fromUtf8(kPanes[i].text), bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        pane->setTextFormat(Qt::PlainText);
        if (kPanes[i].width == 0) {
            pane->setFixedWidth(0);
            pane->hide();
        } else if (i == 0) {
            pane->setFixedWidth(kPanes[i].width);
        } else {
            pane->setMinimumWidth(0);
        }
        // Pane 1 takes what the window leaves of its design width.
        bar->addWidget(pane, i == 1 ? 1 : 0);
    }
}

// Removes and deletes the previous target items, including the separator, before adding the new
// ones. A separator is added only when names is non-empty, so target_actions_ is either empty or
// {separator, item 0, item 1, …}. Each item emits the index it was built with, which stays valid
// only until the next rebuild.
void MainWindow::set_target_choices(const std::vector<Text> &names)
{
    for (QAction *action : target_actions_) {
        target_menu_->removeAction(action);
        delete action;
    }
    target_actions_.clear();
    target_names_ = names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i == 0) {
            target_actions_.push_back(target_menu_->addSeparator());
        }
        QAction *action = target_menu_->addAction(QString::fromUtf8(kTargetCaptionPrefix) + ui::qt_text(names[i]));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, i] { Q_EMIT target_chosen(i); });
        target_actions_.push_back(action);
    }
}

// Skips the separator: with names {A, B}, index 1 returns target_actions_[2], B's item. Any index
// at or past the name count returns null.
QAction *MainWindow::target_action(std::size_t index) const
{
    // After the separator.
    return index < target_names_.size() ? target_actions_[index + 1] : nullptr;
}

// Each target item is checked exactly when its index equals `index`. Without an index, or with one
// out of range, only the design caption returns; the catalogue buttons are left as they are.
void MainWindow::show_target_source(std::optional<std::size_t> index)
{
    for (std::size_t i = 0; i < target_names_.size(); ++i) {
        target_action(i)->setChecked(index == i);
    }
    if (!index || *index >= target_names_.size()) {
        catalogue_group_->setTitle(QString::fromUtf8(kCatalogueGroupCaption));
        return;
    }
    // The buttons are exclusive: turning the checked one off takes their exclusiveness away for
    // the moment.
    for (QRadioButton *button : catalogues_) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    // A target is the source: all four catalogue buttons are off, and the caption names the
    // target.
    catalogue_group_->setTitle(QString::fromUtf8(kTargetCaptionPrefix) + ui::qt_text(target_names_[*index]));
}

QString MainWindow::catalogue_group_caption() const
{
    return catalogue_group_->title();
}

// lx 1 to 4 give 采访库, Calis库, 国图库 and 历史库 (2 gives Calis库); any other value gives null.
QRadioButton *MainWindow::catalogue_button(int catalogue) const
{
    return catalogue >= 1 && catalogue <= 4 ? catalogues_[static_cast<std::size_t>(catalogue - 1)] : nullptr;
}

// Zero or a negative width hides the column; any positive width shows it and resizes it.
void MainWindow::set_column_width(int column, int width)
{
    QHeaderView *header = list_view_->horizontalHeader();
    if (width <= 0) {
        header->hideSection(column);
    } else {
        header->showSection(column);
        header->resizeSection(column, width);
    }
}

// A hidden column reads as 0 whatever size its section still keeps.
int MainWindow::column_width(int column) const
{
    const QHeaderView *header = list_view_->horizontalHeader();
    return header->isSectionHidden(column) ? 0 : header->sectionSize(column);
}

void MainWindow::show_status(std::string_view gbk_text)
{
    ui::set_pane_text(statusBar(), 1, gbk_text);
}

// An empty text collapses pane 3 as build_status_bar did at first. A non-empty text must lift the
// maximum width, because setFixedWidth(0) had also capped it at 0. The minimum is then set to the
// size hint so the whole text shows, and pane 1 gives way.
void MainWindow::show_time_left(std::string_view gbk_text)
{
    auto *pane = statusBar()->findChild<QLabel *>(QStringLiteral("pane3"));
    ui::set_pane_text(statusBar(), 3, gbk_text);
    if (gbk_text.empty()) {
        pane->setFixedWidth(0);
        pane->hide();
    } else {
        // Whole: the message pane gives way to it.
        pane->setMaximumWidth(QWIDGETSIZE_MAX);
        pane->setMinimumWidth(pane->sizeHint().width());
        pane->show();
    }
}

// A hidden pane reads as empty even if it still holds an old text.
QString MainWindow::time_left_text() const
{
    const auto *pane = statusBar()->findChild<QLabel *>(QStringLiteral("pane3"));
    return pane->isHidden() ? QString() : pane->text();
}

} // namespace lorvane::app
