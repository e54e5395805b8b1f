#pragma once
// MainWindow: the query window. Catalogue radio buttons, the query buttons, the report list
// 超级列表框1 over the work list, the details box, the progress bar, the five-pane status bar,
// the menu bar, and the hidden controls the code reads (the thread limit box, the in-place
// cell editor). Standard look.
#include <QMainWindow>

#include "text/text.h"

#include <array>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace lorvane {
class ResultList;
}

namespace lorvane::app {

class ReportListEvents;
class ResultListModel;

// The menu items, in menu order.
enum class MenuCommand {
    ImportIsbn,          // "导入ISBN"
    CountRows,           // "查询总数"
    CheckAll,            // "全部选中"
    InvertChecks,        // "反向选中"
    DeleteChecked,       // "删除选中"
    CheckHits,           // "选中已命中"
    CheckMisses,         // "选中未命中"
    CheckInvalidIsbns,   // "选中无效ISBN"
    ViewRecord,          // "查看MARC记录" (Ctrl+M)
    ExportMarc,          // "导出选中MARC"
    ExportIsbn,          // "导出选中ISBN"
    ExportMarcXml,       // "导出选中MARCXML"
    ExportMarcText,      // "导出选中MARC文本"
    ExportListXlsx,      // "导出列表到Excel": the list as an .xlsx workbook
    ExportListCsv,       // "导出列表到CSV": the list as a CSV file (UTF-8)
    RequeryAcquisitions, // "查询采访库未命中"
    RequeryCalis,        // "查询Calis库未命中"
    RequeryNational,     // "查询国图库未命中"
    RequeryHistory,      // "查询历史库未命中"
    RequeryFailed,       // "重查失败"
    ChainRun,            // "按顺序查询…": the chained run over the sources the user orders
    Pause,               // "暂停"
    Resume,              // "恢复"
    ManageTargets,       // "目标管理…": add, change, remove and test library catalogue targets
};
inline constexpr int kMenuCommandCount = 24;

class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(ResultList &list, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Design size of the area below the menu bar and above the status bar.
    static constexpr QSize kClientSize{531, 532};

    QAction *menu_action(MenuCommand command) const { return actions_[static_cast<std::size_t>(command)]; }
    // The catalogue radio buttons: 采访库, Calis库, 国图库, 历史库 (lx 1 to 4).
    QRadioButton *catalogue_button(int catalogue) const;
    QTableView *report_list() const { return list_view_; } // 超级列表框1
    ResultListModel *model() const { return model_; }
    // The list's events and what it offers the handlers (hit test, item position, redraw).
    ReportListEvents *list_events() const { return list_events_; }
    QPlainTextEdit *details() const { return details_; }          // 编辑框_详细信息
    QProgressBar *progress() const { return progress_; }          // 进度条1
    QLineEdit *thread_limit_box() const { return thread_limit_; } // 编辑框_线程数
    QLineEdit *cell_editor() const { return cell_editor_; }       // 编辑框1

    // The targets the 目标 menu offers after 目标管理…, as checkable items "目标：NAME" (GBK names).
    void set_target_choices(const std::vector<Text> &names);
    QAction *target_action(std::size_t index) const;
    // Shows the source of the next run: a target (its item checked, every catalogue button off,
    // the catalogue group's caption "目标：NAME"), or none (no item checked, the design caption;
    // the handlers turn a catalogue button on).
    void show_target_source(std::optional<std::size_t> index);
    QString catalogue_group_caption() const;

    // Sets the width of a list column; 0 hides it (it still holds, sorts and moves its text).
    void set_column_width(int column, int width);
    int column_width(int column) const;

    // Text of a status-bar pane (GBK); all messages go to pane 1.
    void show_status(std::string_view gbk_text);
    // The time-left pane (3), hidden outside batch runs; an empty text hides it.
    void show_time_left(std::string_view gbk_text);
    QString time_left_text() const;

Q_SIGNALS:
    void menu_triggered(MenuCommand command);
    // The user chose the target of set_target_choices' index as the source of the next run.
    void target_chosen(std::size_t index);
    // The in-place cell editor 编辑框1 lost the focus.
    void cell_editor_focus_lost();
    // The list's header was right-clicked at `global` (screen coordinates).
    void header_menu_requested(const QPoint &global);
    // Something was dropped on the window: its local files and folders (empty: no file at all).
    void paths_dropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build_controls(QWidget *client);
    void build_hidden_controls(QWidget *client);
    void build_menus();
    void build_status_bar();

    ResultListModel *model_ = nullptr;
    ReportListEvents *list_events_ = nullptr;
    std::array<QAction *, kMenuCommandCount> actions_{};
    std::array<QRadioButton *, 4> catalogues_{};
    QGroupBox *catalogue_group_ = nullptr;
    QMenu *target_menu_ = nullptr;
    std::vector<QAction *> target_actions_;
    std::vector<Text> target_names_;
    QTableView *list_view_ = nullptr;
    QPlainTextEdit *details_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLineEdit *thread_limit_ = nullptr;
    QLineEdit *cell_editor_ = nullptr;
};

} // namespace lorvane::app
