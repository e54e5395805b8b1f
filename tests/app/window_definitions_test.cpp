// The three window definitions: every control with its design name, kind, geometry, start
// visibility and caption; the menu bar; the list columns; the status-bar panes.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/result_list_model.h"
#include "app/update_window.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "worklist/result_list.h"

#include "../ui/qt_application.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace lorvane::app {
namespace {

// Kinds a design row can name. has_kind maps each one to a Qt widget class: Label and Picture both
// mean QLabel, and Edit and Password both mean QLineEdit, told apart only by echo mode.
enum class Kind { Button, CheckBox, Radio, Edit, Password, MultiLine, Label, Picture, Group, List, Progress, Pages };

// One row of the design table. The window string is resolved by Windows::window, and the name is
// the control's design name. The geometry is relative to the parent. The caption is UTF-8 and is
// converted to GBK before it is compared.
struct ControlCase {
    const char *window;
    const char *name;
    Kind kind;
    QRect geometry;
    bool visible;
    const char *caption;
};

// gtest uses this to print a parameter in test names and failure output, so a failing row shows as
// window/name, for example LoginWindow/按钮1, rather than the struct's raw bytes.
void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.window << "/" << c.name;
}

// True only when the widget is the Qt class the kind stands for. A null widget fails every
// qobject_cast, so it gives false.
bool has_kind(const QWidget *widget, Kind kind)
{
    switch (kind) {
    case Kind::Button:
        return qobject_cast<const QPushButton *>(widget) != nullptr;
    case Kind::CheckBox:
        return qobject_cast<const QCheckBox *>(widget) != nullptr;
    case Kind::Radio:
        return qobject_cast<const QRadioButton *>(widget) != nullptr;
    // The echo mode is checked as well as the class, so a masked QLineEdit never passes as Edit
    // and a plain one never passes as Password.
    case Kind::Edit: {
        const auto *edit = qobject_cast<const QLineEdit *>(widget);
        return edit != nullptr && edit->echoMode() == QLineEdit::Normal;
    }
    case Kind::Password: {
        const auto *edit = qobject_cast<const QLineEdit *>(widget);
        return edit != nullptr && edit->echoMode() == QLineEdit::Password;
    }
    case Kind::MultiLine:
        return qobject_cast<const QPlainTextEdit *>(widget) != nullptr;
    case Kind::Label:
    case Kind::Picture:
        return qobject_cast<const QLabel *>(widget) != nullptr;
    case Kind::Group:
        return qobject_cast<const QGroupBox *>(widget) != nullptr;
    case Kind::List:
        return qobject_cast<const QTableView *>(widget) != nullptr;
    case Kind::Progress:
        return qobject_cast<const QProgressBar *>(widget) != nullptr;
    case Kind::Pages:
        return qobject_cast<const QTabWidget *>(widget) != nullptr;
    }
    // Reached only when kind holds a value outside the enumerators, because the switch returns for
    // every named one.
    return false;
}

// Holds one of each window so that the Controls suite builds them once for all its rows.
class Windows {
public:
    // main is given list, which is declared first and so constructed first. Moving list below main
    // would hand MainWindow an unbuilt object.
    Windows() : main(list)
    {
        login.show();
        main.show();
        update.show();
    }
    // Any name other than the two checked ones returns the update window. A misspelt window name
    // in a row would therefore test UpdateWindow without any error.
    QWidget *window(const std::string &name)
    {
        if (name == "LoginWindow") {
            return &login;
        }
        if (name == "MainWindow") {
            return &main;
        }
        return &update;
    }

    ResultList list;
    LoginWindow login;
    MainWindow main;
    UpdateWindow update;
};

class Controls : public ::testing::TestWithParam<ControlCase> {
protected:
    // The windows are created before the first row and deleted after the last. windows_ is static,
    // so every parameter instance shares the same objects.
    static void SetUpTestSuite() { windows_ = new Windows(); }
    static void TearDownTestSuite()
    {
        delete windows_;
        windows_ = nullptr;
    }
    static Windows *windows_;
};

// Null between suites, so TearDownTestSuite leaves no dangling pointer.
Windows *Controls::windows_ = nullptr;

TEST_P(Controls, MatchTheDesign)
{
    const ControlCase &c = GetParam();
    QWidget *window = windows_->window(c.window);
    QWidget *widget = ui::control(window, c.name);
    // ASSERT stops the row here, because every later check would dereference a missing control.
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(has_kind(widget, c.kind));
    EXPECT_EQ(widget->geometry(), c.geometry);
    // isVisibleTo asks whether the control would be shown along with its window. Rows with false
    // are therefore hidden by the design itself, not by an unshown window.
    EXPECT_EQ(widget->isVisibleTo(window), c.visible);
    // Pictures, lists, progress bars and tab pages carry no caption, so only the other kinds
    // compare text. For example, 登录 is converted to GBK with ui::gbk_text and must equal what
    // ui::text_of reads from the button.
    if (c.kind != Kind::Picture && c.kind != Kind::List && c.kind != Kind::Progress && c.kind != Kind::Pages) {
        EXPECT_EQ(ui::text_of(widget), ui::gbk_text(QString::fromUtf8(c.caption)));
    }
}

// The design, control by control (geometry relative to the parent: group boxes hold their
// controls).
INSTANTIATE_TEST_SUITE_P(
    Design, Controls,
    ::testing::Values(
        ControlCase{"LoginWindow", "透明标签1", Kind::Label, {19, 27, 93, 24}, true, "账号："},
        ControlCase{"LoginWindow", "编辑框1", Kind::Edit, {114, 25, 176, 24}, true, ""},
        ControlCase{"LoginWindow", "透明标签2", Kind::Label, {19, 62, 93, 24}, true, "密码："},
        ControlCase{"LoginWindow", "编辑框2", Kind::Password, {114, 61, 176, 24}, true, ""},
        ControlCase{"LoginWindow", "透明标签4", Kind::Label, {16, 96, 93, 24}, true, "验证码："},
        ControlCase{"LoginWindow", "编辑框3", Kind::Edit, {114, 96, 72, 24}, true, ""},
        ControlCase{"LoginWindow", "图片框1", Kind::Picture, {215, 95, 74, 26}, true, ""},
        ControlCase{"LoginWindow", "透明标签3", Kind::Label, {24, 129, 280, 16}, true, ""},
        ControlCase{"LoginWindow", "按钮1", Kind::Button, {104, 147, 128, 27}, true, "登录"},
        ControlCase{"LoginWindow", "选择框1", Kind::CheckBox, {260, 154, 105, 24}, true, "记住密码"},
        ControlCase{"MainWindow", "分组框1", Kind::Group, {8, 10, 248, 46}, true, "采访库"},
        ControlCase{"MainWindow", "单选框_采访", Kind::Radio, {5, 18, 56, 24}, true, "采访库"},
        ControlCase{"MainWindow", "单选框_calis", Kind::Radio, {63, 18, 64, 24}, true, "Calis库"},
        ControlCase{"MainWindow", "单选框_国图", Kind::Radio, {126, 18, 56, 24}, true, "国图库"},
        ControlCase{"MainWindow", "单选框_历史库", Kind::Radio, {185, 18, 56, 24}, true, "历史库"},
        ControlCase{"MainWindow", "分组框2", Kind::Group, {256, 10, 264, 46}, true, "查询"},
        ControlCase{"MainWindow", "按钮_开始采集", Kind::Button, {16, 18, 48, 20}, true, "查全部"},
        ControlCase{"MainWindow", "按钮_查选中", Kind::Button, {78, 18, 48, 20}, true, "查选中"},
        ControlCase{"MainWindow", "按钮_一键查询", Kind::Button, {144, 16, 96, 24}, true, "四库自动查询"},
        ControlCase{"MainWindow", "超级列表框1", Kind::List, {8, 57, 504, 419}, true, ""},
        ControlCase{"MainWindow", "编辑框_详细信息", Kind::MultiLine, {8, 480, 520, 48}, true, ""},
        ControlCase{"MainWindow", "进度条1", Kind::Progress, {8, 482, 504, 46}, false, ""},
        ControlCase{"MainWindow", "分组框3", Kind::Group, {312, 80, 104, 40}, false, ""},
        ControlCase{"MainWindow", "线程数", Kind::Label, {8, 8, 52, 24}, false, "线程数："},
        ControlCase{"MainWindow", "编辑框_线程数", Kind::Edit, {64, 8, 32, 24}, false, "20"},
        ControlCase{"MainWindow", "选择夹1", Kind::Pages, {380, 269, 100, 100}, false, ""},
        ControlCase{"MainWindow", "编辑框1", Kind::Edit, {87, 130, 40, 16}, false, ""},
        ControlCase{"MainWindow", "删除选中", Kind::Button, {16, 342, 60, 24}, false, "删除选中"},
        ControlCase{"MainWindow", "删除筛选", Kind::Button, {9, 376, 70, 24}, false, "删除未命中"},
        ControlCase{"MainWindow", "按钮_删除选中行", Kind::Button, {11, 416, 72, 24}, false, "删除选中行"},
        ControlCase{"MainWindow", "选择框_打开网页", Kind::CheckBox, {12, 188, 104, 24}, false, "同步打开商品页"},
        ControlCase{"MainWindow", "选择框_清空", Kind::CheckBox, {23, 296, 56, 16}, false, "清空"},
        ControlCase{"UpdateWindow", "编辑框1", Kind::MultiLine, {4, 27, 372, 157}, true, ""},
        ControlCase{"UpdateWindow", "进度条1", Kind::Progress, {4, 184, 276, 23}, true, ""},
        ControlCase{"UpdateWindow", "透明标签1", Kind::Label, {282, 187, 102, 16}, true, ""},
        ControlCase{
            "UpdateWindow", "透明标签2", Kind::Label, {5, 208, 303, 16}, false, "自动下载不了？试试手动下载吧！"},
        ControlCase{"UpdateWindow", "编辑框2", Kind::Edit, {5, 225, 312, 24}, true, ""},
        ControlCase{"UpdateWindow", "按钮1", Kind::Button, {320, 224, 56, 25}, true, "手动下载"}));

TEST(WindowDefinitions, DesignTitlesSizesAndStartStates)
{
    // This test builds its own set rather than using the suite's shared one, because it changes
    // the password box's text.
    Windows windows;
    EXPECT_EQ(windows.login.windowTitle(), QString::fromUtf8("Lorvane正式版V1.1"));
    EXPECT_EQ(windows.login.size(), QSize(330, 186));
    EXPECT_EQ(windows.main.windowTitle(), QStringLiteral("Lorvane"));
    EXPECT_EQ(windows.main.centralWidget()->size(), QSize(531, 532));
    EXPECT_EQ(windows.update.windowTitle(), QString::fromUtf8("发现有新的版本"));
    EXPECT_EQ(windows.update.size(), QSize(380, 251));
    // At start, catalogue index 1 is checked and index 2 is not. Both check boxes are also checked
    // for their start states.
    EXPECT_TRUE(windows.main.catalogue_button(1)->isChecked());
    EXPECT_FALSE(windows.main.catalogue_button(2)->isChecked());
    EXPECT_FALSE(windows.login.remember_box()->isChecked());
    EXPECT_TRUE(ui::control<QCheckBox>(&windows.main, "选择框_清空")->isChecked());
    EXPECT_FALSE(ui::control<QCheckBox>(&windows.main, "选择框_打开网页")->isChecked());
    // The password box masks with '*'.
    windows.login.password()->setText(QStringLiteral("ab"));
    EXPECT_EQ(windows.login.password()->displayText(), QStringLiteral("**"));
    // The timer is looked up as a plain QObject by its object name, so it need not be a widget to
    // be found.
    EXPECT_NE(windows.update.findChild<QObject *>(QString::fromUtf8("时钟1")), nullptr);
}

TEST(WindowDefinitions, MenuBarTextsKeepTheirSpaces)
{
    ResultList list;
    MainWindow window(list);
    // Each top-level title keeps its padding spaces exactly. Each title is paired with its item
    // texts in order, built by splitting one comma-separated string.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {QString::fromUtf8("       菜单       "), {QString::fromUtf8("导入ISBN")}},
        {QString::fromUtf8("操作"),
         QString::fromUtf8("查询总数,全部选中,反向选中,删除选中,选中已命中,选中未命中,选中无效ISBN,查看MARC记录")
             .split(QLatin1Char(','))},
        {QString::fromUtf8("       导出       "),
         QString::fromUtf8("导出选中MARC,导出选中ISBN,导出选中MARCXML,导出选中MARC文本,导出列表到Excel,导出列表到CSV")
             .split(QLatin1Char(','))},
        {QString::fromUtf8("一键查询"),
         QString::fromUtf8("查询采访库未命中,查询Calis库未命中,查询国图库未命中,查询历史库未命中,重查失败,按顺序查询…")
             .split(QLatin1Char(','))},
        {QString::fromUtf8("   查询操作    "), QString::fromUtf8("暂停,恢复").split(QLatin1Char(','))},
        {QString::fromUtf8("目标"), {QString::fromUtf8("目标管理…")}},
    };
    // The actions of the menu bar are the top-level menus, and each one's menu() holds its items.
    const QList<QAction *> menus = window.menuBar()->actions();
    // ASSERT keeps the loop from indexing past the end when the bar has fewer menus than expected.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    // command counts items across all menus in order, so the nth item must be the action
    // menu_action returns for MenuCommand n. The total must equal kMenuCommandCount: 1 + 8 + 6 + 6
    // + 2 + 1 = 24 items.
    int command = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menus[static_cast<qsizetype>(i)]->text(), expected[i].first);
        QStringList items;
        for (QAction *item : menus[static_cast<qsizetype>(i)]->menu()->actions()) {
            items << item->text();
            EXPECT_EQ(item, window.menu_action(static_cast<MenuCommand>(command++)));
        }
        EXPECT_EQ(items, expected[i].second);
    }
    EXPECT_EQ(command, kMenuCommandCount);

    // Records menu_triggered emissions in order. Triggering two actions from different menus
    // checks that each one emits its own command.
    std::vector<MenuCommand> triggered;
    QObject::connect(&window, &MainWindow::menu_triggered, &window,
                     [&](MenuCommand which) { triggered.push_back(which); });
    window.menu_action(MenuCommand::ExportMarc)->trigger();
    window.menu_action(MenuCommand::Resume)->trigger();
    EXPECT_EQ(triggered, (std::vector<MenuCommand>{MenuCommand::ExportMarc, MenuCommand::Resume}));
}

// The column index, its header title, its width (0 means the section is hidden) and whether the
// header text is centred.
struct ColumnCase {
    int column;
    const char *title;
    int width;
    bool centre;
};

class Columns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, TitleWidthAndAlignment)
{
    ResultList list;
    MainWindow window(list);
    const ColumnCase &c = GetParam();
    QAbstractItemModel *model = window.report_list()->model();
    EXPECT_EQ(model->headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.title));
    EXPECT_EQ(window.column_width(c.column), c.width);
    // A width of 0 must coincide with a hidden section, and any other width with a shown one.
    EXPECT_EQ(window.report_list()->horizontalHeader()->isSectionHidden(c.column), c.width == 0);
    // When no alignment is set, the QVariant converts to empty flags. Rows with centre false
    // therefore pass either with no alignment or with any alignment other than centred.
    const auto alignment = model->headerData(c.column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_EQ(alignment.testFlag(Qt::AlignHCenter), c.centre);
}

// There are 18 columns. Only 0, 1, 3 and 5 have a width, and only ISBN and the first 结果 are
// centred. 结果 and 状态 each appear twice, at 3 and 10 and at 9 and 16.
INSTANTIATE_TEST_SUITE_P(All, Columns,
                         ::testing::Values(ColumnCase{0, "序号", 60, false}, ColumnCase{1, "ISBN", 100, true},
                                           ColumnCase{2, "商品名称", 0, false}, ColumnCase{3, "结果", 60, true},
                                           ColumnCase{4, "出版社/日期", 0, false}, ColumnCase{5, "marc", 280, false},
                                           ColumnCase{6, "定价", 0, false}, ColumnCase{7, "销售价", 0, false},
                                           ColumnCase{8, "折扣", 0, false}, ColumnCase{9, "状态", 0, false},
                                           ColumnCase{10, "结果", 0, false}, ColumnCase{11, "促销信息", 0, false},
                                           ColumnCase{12, "线程", 0, false}, ColumnCase{13, "当当定价", 0, false},
                                           ColumnCase{14, "当当价格", 0, false}, ColumnCase{15, "当当折扣", 0, false},
                                           ColumnCase{16, "状态", 0, false}, ColumnCase{17, "当当促销信息", 0, false}));

// Column 5 starts at 280 and is hidden by setting 0. Column 2 starts hidden at 0, and setting 90
// both sizes it and shows it again.
TEST(WindowDefinitions, ColumnWidthZeroHidesAndBack)
{
    ResultList list;
    MainWindow window(list);
    window.set_column_width(5, 0);
    EXPECT_EQ(window.column_width(5), 0);
    window.set_column_width(2, 90);
    EXPECT_EQ(window.column_width(2), 90);
    EXPECT_FALSE(window.report_list()->horizontalHeader()->isSectionHidden(2));
}

TEST(WindowDefinitions, StatusBarHasFivePanesOnlyTwoVisible)
{
    ResultList list;
    MainWindow window(list);
    // The window must be shown, because in Qt isVisible is false for any label whose window has
    // not been shown. Without this, the two visible panes would fail.
    window.show();
    QStatusBar *bar = window.statusBar();
    EXPECT_EQ(bar->objectName(), QString::fromUtf8("状态条1"));
    const std::vector<std::pair<const char *, bool>> panes = {
        {"套录状态：", true}, {"", true}, {"申请状态：", false}, {"", false}, {"      自用版", false}};
    for (std::size_t i = 0; i < panes.size(); ++i) {
        // Panes are found by the object names pane0 to pane4, with the loop index placed into
        // pane%1.
        auto *pane = bar->findChild<QLabel *>(QStringLiteral("pane%1").arg(i));
        ASSERT_NE(pane, nullptr) << i;
        EXPECT_EQ(pane->text(), QString::fromUtf8(panes[i].first)) << i;
        EXPECT_EQ(pane->isVisible(), panes[i].second) << i;
    }
    // The first pane, 套录状态：, has a fixed width of 60.
    EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("pane0"))->width(), 60);
    // show_status takes GBK bytes, and the text lands in pane 1, the unlabelled pane after 套录状态：.
    // pane_text reads back the same bytes.
    window.show_status("\xCC\xD7\xC2\xBC"); // 套录
    EXPECT_EQ(ui::pane_text(bar, 1), "\xCC\xD7\xC2\xBC");
}

} // namespace
} // namespace lorvane::app
