// The start of the program: the order of the login window's created handler, the version
// check, the update window and its two looks, the service-error check, the main window.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "ui/controls.h"
#include "ui/qt_text.h"

#include "../ui/qt_application.h"
#include "app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::AppFixture;
using test::when_update_window_shows;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What the update window showed when it came up.
struct UpdateLook {
    QString title;
    QString notes;
    QString address;
    QString status;
    QColor status_colour;
    QString hint;
    bool notes_enabled = false;
    bool address_enabled = false;
    bool button_enabled = false;
    bool progress_visible = false;
    bool timer_active = true;
    QPoint position;
};

UpdateLook look_of(UpdateWindow &window)
{
    UpdateLook look;
    look.title = window.windowTitle();
    look.notes = window.notes()->toPlainText();
    look.address = window.address_line()->text();
    look.status = window.status_label()->text();
    look.status_colour = window.status_label()->palette().color(QPalette::WindowText);
    look.hint = window.manual_hint()->text();
    look.notes_enabled = window.notes()->isEnabled();
    look.address_enabled = window.address_line()->isEnabled();
    look.button_enabled = window.download_button()->isEnabled();
    look.progress_visible = window.progress()->isVisible();
    look.timer_active = window.timer()->isActive();
    look.position = window.pos();
    return look;
}

TEST(Startup, AnnouncedVersionOfOursOpensTheLoginWindowInOrder)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "<update version=\"1.3\" download=\"http://h/x\">");
    fixture.seams.fetch_captcha = [&](LoginWindow &, ProgramState &) { fixture.steps.push_back("captcha"); };
    fixture.seams.apply_skin = [&](QWidget &) { fixture.steps.push_back("skin"); };
    Application &program = fixture.make();

    EXPECT_EQ(program.start(), std::nullopt);
    LoginWindow *login = program.login_window();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), u("Lorvane正式版V1.3"));
    EXPECT_EQ(program.state().program_version, "1.3");
    EXPECT_EQ(fixture.steps, (std::vector<std::string>{"page", "captcha", "skin", "page"}));
    EXPECT_TRUE(fixture.runtime.shown_messages().empty());
    EXPECT_TRUE(login->message_line()->text().isEmpty());
}

TEST(Startup, LoginWindowEventsReachTheirSeams)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    int captchas = 0;
    int submits = 0;
    fixture.seams.fetch_captcha = [&](LoginWindow &, ProgramState &) { ++captchas; };
    fixture.seams.submit_login = [&](LoginWindow &) { ++submits; };
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    EXPECT_EQ(captchas, 1);
    LoginWindow *login = program.login_window();
    QTest::mouseClick(login->captcha_picture(), Qt::LeftButton);
    EXPECT_EQ(captchas, 2);
    QTest::mouseClick(login->captcha_picture(), Qt::RightButton);
    EXPECT_EQ(captchas, 2);
    QTest::mouseClick(login->login_button(), Qt::LeftButton);
    EXPECT_EQ(submits, 1);
}

class OtherVersions : public ::testing::TestWithParam<const char *> {};

TEST_P(OtherVersions, OpenTheUpdateWindowAndEndTheProgram)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, GetParam());
    fixture.seams.fetch_captcha = [&](LoginWindow &, ProgramState &) { fixture.steps.push_back("captcha"); };
    fixture.seams.apply_skin = [&](QWidget &window) { fixture.steps.push_back(window.objectName().toStdString()); };
    Application &program = fixture.make();
    bool shown = false;
    when_update_window_shows([&](UpdateWindow &window) {
        shown = true;
        window.reject(); // the close box
    });
    EXPECT_EQ(program.start(), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(program.login_window(), nullptr); // destroyed once the update window closed
    // No prefill, no captcha, no skin of the login window.
    EXPECT_EQ(fixture.steps, (std::vector<std::string>{"page", "UpdateWindow", "page"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, OtherVersions,
                         ::testing::Values("version=\"1.30\" download=\"http://h/x\"",
                                           "version=\"1.4\" download=\"http://h/x\"", "", "version=\"\"",
                                           "no version at all"));

TEST(Startup, UpdateWindowShowsTheNotesAtTheTopRight)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "<meta name=\"description\" content=\"y\"><u version=\"1.4\" download=\"x\">");
    Application &program = fixture.make();
    UpdateLook look;
    when_update_window_shows([&](UpdateWindow &window) {
        look = look_of(window);
        window.reject();
    });
    ASSERT_EQ(program.start(), 0);
    EXPECT_EQ(look.title, u("发现有新的版本"));
    EXPECT_EQ(look.notes,
              u("当前为旧版V1.3，请下载升级版V1.4！\n\n------------------------------------\n本次更新主要内容：y"));
    EXPECT_EQ(look.address, u("最新版本下载地址获取完成，请点击手动下载！- - ->"));
    EXPECT_TRUE(look.button_enabled);
    EXPECT_TRUE(look.notes_enabled);
    EXPECT_TRUE(look.progress_visible);
    EXPECT_EQ(program.state().download_url, "x");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(look.position, QPoint(screen.x() + screen.width() - 380, screen.y()));
}

TEST(Startup, UnreachableServiceGivesTheFailureLook)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "");
    Application &program = fixture.make();
    UpdateLook look;
    when_update_window_shows([&](UpdateWindow &window) {
        look = look_of(window);
        window.reject();
    });
    ASSERT_EQ(program.start(), 0);
    EXPECT_EQ(look.title, u("Lorvane系统正式版V1.3"));
    EXPECT_EQ(
        look.notes,
        u("抱歉！与服务器断开了链接，或服务器正在维护\n\n1:请确保您电脑网络连接正常\n2:服务器正在维护请稍后再试"));
    EXPECT_EQ(look.address, u("没有获取到最新版本下载地址，请联系作者！！"));
    EXPECT_EQ(look.status, u("网络连接失败"));
    EXPECT_EQ(look.status_colour, QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(look.hint.isEmpty());
    EXPECT_FALSE(look.notes_enabled);
    EXPECT_FALSE(look.address_enabled);
    EXPECT_FALSE(look.button_enabled);
    EXPECT_FALSE(look.progress_visible);
    EXPECT_FALSE(look.timer_active);
}

TEST(Startup, PercentEscapedVersionPassesTheStartButNotTheUpdateWindowsRead)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "<u version=%221.3%22>");
    EXPECT_EQ(fixture.make().start(), std::nullopt); // decoded first: '1.3'

    lorvane::test::TemporaryFolder other;
    AppFixture escaped(other, "<u version=%221.4%22 download=\"x\">");
    Application &program = escaped.make();
    UpdateLook look;
    when_update_window_shows([&](UpdateWindow &window) {
        look = look_of(window);
        window.reject();
    });
    ASSERT_EQ(program.start(), 0);
    // The window reads the page undecoded and finds no version.
    EXPECT_TRUE(look.notes.startsWith(u("当前为旧版V1.3，请下载升级版V！")));
}

TEST(Startup, ManualDownloadOpensTheAddressAndEndsTheProgram)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "<u version=\"1.4\" download=\"http://127.0.0.1:1/lorvane-1.4.zip\">");
    std::vector<QUrl> opened;
    fixture.runtime.set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    Application &program = fixture.make();
    when_update_window_shows([](UpdateWindow &window) { QTest::mouseClick(window.download_button(), Qt::LeftButton); });
    EXPECT_EQ(program.start(), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:1/lorvane-1.4.zip")));
}

TEST(Startup, DownloadAddressThatIsNoWebAddressIsRefused)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, "<u version=\"1.4\" download=\"file:///bin/sh\">");
    std::vector<QUrl> opened;
    fixture.runtime.set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    Application &program = fixture.make();
    when_update_window_shows([](UpdateWindow &window) { window.download_button()->click(); });
    EXPECT_EQ(program.start(), 0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(fixture.runtime.shown_messages().size(), 1u);
}

TEST(Startup, ServiceErrorOnTheSecondReadIsShownInTheLoginWindow)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    int reads = 0;
    fixture.seams.fetch_update_page = [&]() -> Bytes {
        // The second read finds the service in maintenance. The start-up read takes the page
        // as UTF-8 (after percent escapes), so that is how the word arrives: 错误.
        return ++reads == 1 ? "version=\"1.3\"" : "version=\"1.3\" <p>\xE9\x94\x99\xE8\xAF\xAF</p>";
    };
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    EXPECT_EQ(program.login_window()->windowTitle(), u("网络错误"));
    EXPECT_EQ(program.login_window()->message_line()->text(), u("抱歉！与服务器断开了链接，或服务器正在维护！"));
}

TEST(Startup, DemoAccountIsShownInTheMessageLineUnlessTheServiceReportsAnError)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    fixture.options.login_notice = "demo / demo";
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    EXPECT_EQ(program.login_window()->message_line()->text(), QStringLiteral("demo / demo"));

    lorvane::test::TemporaryFolder other;
    AppFixture failing(other);
    failing.options.login_notice = "demo / demo";
    failing.set_page("version=\"1.3\" %E9%94%99%E8%AF%AF");
    Application &second = failing.make();
    ASSERT_EQ(second.start(), std::nullopt);
    EXPECT_EQ(second.login_window()->message_line()->text(), u("抱歉！与服务器断开了链接，或服务器正在维护！"));
}

TEST(Startup, EmptySecondReadReportsNothing)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    int reads = 0;
    fixture.seams.fetch_update_page = [&]() -> Bytes { return ++reads == 1 ? "version=\"1.3\"" : ""; };
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    EXPECT_EQ(program.login_window()->windowTitle(), u("Lorvane正式版V1.3"));
}

TEST(Startup, MainWindowTakesTitleThreadLimitAndEditorHeight)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    program.state().signed_in_display_name = "abc";
    MainWindow *window = program.open_main_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u("Lorvane正式版V1.3  abc,您已成功登录!"));
    EXPECT_EQ(program.state().thread_limit, 20);
    EXPECT_EQ(window->cell_editor()->height(), 20);
    EXPECT_FALSE(window->cell_editor()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.login_window(), nullptr);
    EXPECT_EQ(program.main_window(), window);
}

TEST(Startup, ReleaseGlobalsClosesEverything)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    program.state().signed_in_display_name = "abc";
    program.open_main_window();
    program.release_globals();
    EXPECT_EQ(program.main_window(), nullptr);
    EXPECT_EQ(program.state().signed_in_display_name, "");
    EXPECT_EQ(program.state().thread_limit, 0);
    // The lock went with it: another copy starts.
    AppFixture next(folder);
    EXPECT_EQ(next.make().start(), std::nullopt);
}

} // namespace
} // namespace lorvane::app
