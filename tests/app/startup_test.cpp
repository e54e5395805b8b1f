// The start of the program: the order of the login window's created handler, the version
// check, the update window and its two looks, the service-error check, the main window.
#include "app/login_window.h"
#include "app/main_handlers.h"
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
#include <QTimer>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::AppFixture;

// Builds a QString from a UTF-8 literal, so the Chinese texts in the expectations compare as
// characters rather than as raw bytes.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What the update window showed when it came up.
struct UpdateLook {
    // One snapshot of the update window's widgets, taken by look_of at a single moment, so a test
    // can check the whole look against one state of the window.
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
    // look_of overwrites every field, so these defaults matter only for a look that was never
    // filled; timer_active starts true, so such a look fails the failure look's check that the
    // timer has stopped.
    bool timer_active = true;
    QPoint position;
};

// Reads each widget through the window's accessors; position is the window's pos(), which the
// top-right test compares with the primary screen's geometry.
UpdateLook look_of(UpdateWindow &window)
{
    UpdateLook look;
    look.title = window.windowTitle();
    look.notes = window.notes()->toPlainText();
    look.address = window.address_line()->text();
    look.status = window.status_label()->text();
    // The status colour is taken from the label palette's WindowText role, which is where the
    // failure look's grey is expected.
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

// Ends the program through the update window's close box; the exit code.
int close_update_window(AppFixture &fixture)
{
    // reject() acts as the close box; the program then ends by itself, and wait_for_end returns
    // the exit code that every update-window test expects to be 0.
    fixture.program->update_window()->reject();
    return fixture.wait_for_end();
}

// The default fixture announces our own version, 1.3, so the start must end in a visible login
// window titled with that version and holding a session cookie, with no message shown.
TEST(Startup, AnnouncedVersionOfOursOpensTheLoginWindowInOrder)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    // The skin comes after the captcha and before the second read of the page, while the
    // window is not shown yet.
    bool picture_at_skin = false;
    bool visible_at_skin = true;
    // The skin hook runs once for each window skinned and records what the login window held at
    // that moment.
    fixture.seams.apply_skin = [&](QWidget &window) {
        auto *login = qobject_cast<LoginWindow *>(&window);
        ASSERT_NE(login, nullptr);
        picture_at_skin = !login->captcha_picture()->pixmap().isNull();
        visible_at_skin = login->isVisible();
    };
    // make() builds the program without starting it, so the test can keep a reference; start()
    // returns nullopt while the program goes on, and an exit code only when it ends at once.
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);

    LoginWindow *login = program.login_window();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), u("Lorvane正式版V1.3"));
    EXPECT_EQ(program.state().program_version, "1.3");
    EXPECT_TRUE(picture_at_skin);
    EXPECT_FALSE(visible_at_skin);
    // Only the cookie's name is checked; its value is whatever the service handed out.
    EXPECT_TRUE(program.state().sign_in_cookie.starts_with("ASPSESSIONID="));
    EXPECT_TRUE(fixture.runtime.shown_messages().empty());
    EXPECT_TRUE(login->message_line()->text().isEmpty());
    EXPECT_TRUE(login->login_button()->isEnabled());
}

// reads_at_skin = 1 shows the version read comes before the skin, and the total of 2 shows the
// error-check read comes after it.
TEST(Startup, ThePageIsReadOnceForTheVersionAndOnceForTheErrorCheck)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, [](int) -> Bytes { return "<update version=\"1.3\">"; });
    int reads_at_skin = 0;
    fixture.seams.apply_skin = [&](QWidget &) { reads_at_skin = fixture.page_reads(); };
    ASSERT_EQ(fixture.start(), std::nullopt);
    EXPECT_EQ(reads_at_skin, 1);
    EXPECT_EQ(fixture.page_reads(), 2);
}

// Each parameter is the raw page that every read of the service returns.
class OtherVersions : public ::testing::TestWithParam<const char *> {};

TEST_P(OtherVersions, OpenTheUpdateWindowAndEndTheProgram)
{
    lorvane::test::TemporaryFolder folder;
    const Bytes page = GetParam();
    // The read number is ignored, so the version read and the update window's read see the same
    // page.
    AppFixture fixture(folder, [page](int) { return page; });
    std::vector<std::string> skinned;
    // objectName of each skinned window, in order; only the update window may appear.
    fixture.seams.apply_skin = [&](QWidget &window) { skinned.push_back(window.objectName().toStdString()); };
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    ASSERT_NE(program.update_window(), nullptr);
    EXPECT_TRUE(program.update_window()->isVisible());
    EXPECT_TRUE(program.update_window()->isModal());
    // The login window already exists but stays hidden under the modal update window.
    EXPECT_FALSE(program.login_window()->isVisible());
    EXPECT_EQ(close_update_window(fixture), 0);
    EXPECT_EQ(program.login_window(), nullptr); // destroyed once the update window closed
    // No prefill, no captcha, no skin of the login window; the update window read the page
    // itself.
    EXPECT_EQ(skinned, (std::vector<std::string>{"UpdateWindow"}));
    // One read for the start-up version check and one for the update window's own read; the
    // service-error read never happens on this path.
    EXPECT_EQ(fixture.page_reads(), 2);
    EXPECT_TRUE(program.state().sign_in_cookie.empty());
}

// "1.30" counts as another version than "1.3", and so do a missing, empty or unfindable version:
// each opens the update window.
INSTANTIATE_TEST_SUITE_P(Pages, OtherVersions,
                         ::testing::Values("version=\"1.30\" download=\"http://h/x\"",
                                           "version=\"1.4\" download=\"http://h/x\"", "", "version=\"\"",
                                           "no version at all"));

// The fixture's service is built from options here instead of a page function; the description
// becomes the notes after the dashed separator.
TEST(Startup, ServiceAnnouncingOneThirtyGetsTheUpdateWindowWithItsNotes)
{
    lorvane::test::TemporaryFolder folder;
    service::ServiceOptions options;
    options.version = "1.30";
    // Port 1 on loopback: nothing is fetched; the address only has to reach state().download_url.
    options.download = "http://127.0.0.1:1/lorvane-1.30.zip";
    options.description = "y";
    AppFixture fixture(folder, options);
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    ASSERT_NE(program.update_window(), nullptr);
    const UpdateLook look = look_of(*program.update_window());
    EXPECT_EQ(look.notes,
              u("当前为旧版V1.3，请下载升级版V1.30！\n\n------------------------------------\n本次更新主要内容：y"));
    EXPECT_TRUE(look.button_enabled);
    EXPECT_EQ(program.state().download_url, "http://127.0.0.1:1/lorvane-1.30.zip");
    EXPECT_EQ(close_update_window(fixture), 0);
}

// The notes come from the page's description meta tag, and the download attribute is taken as
// written, even a bare "x".
TEST(Startup, UpdateWindowShowsTheNotesAtTheTopRight)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, [](int) -> Bytes {
        return "<meta name=\"description\" content=\"y\"><u version=\"1.4\" download=\"x\">";
    });
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    ASSERT_NE(program.update_window(), nullptr);
    const UpdateLook look = look_of(*program.update_window());
    EXPECT_EQ(look.title, u("发现有新的版本"));
    EXPECT_EQ(look.notes,
              u("当前为旧版V1.3，请下载升级版V1.4！\n\n------------------------------------\n本次更新主要内容：y"));
    EXPECT_EQ(look.address, u("最新版本下载地址获取完成，请点击手动下载！- - ->"));
    EXPECT_TRUE(look.button_enabled);
    EXPECT_TRUE(look.notes_enabled);
    EXPECT_TRUE(look.progress_visible);
    EXPECT_EQ(program.state().download_url, "x");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window's left edge sits 380 px left of the primary screen's right edge, at its top: on a
    // 1920-wide screen at x = 0 it is at (1540, 0).
    EXPECT_EQ(look.position, QPoint(screen.x() + screen.width() - 380, screen.y()));
    EXPECT_EQ(close_update_window(fixture), 0);
}

// With the service unreachable, the update window shows the failure look: a title without a new
// version, notes, address line and button disabled, progress hidden and the timer stopped.
TEST(Startup, UnreachableServiceGivesTheFailureLook)
{
    lorvane::test::TemporaryFolder folder;
    std::unique_ptr<AppFixture> fixture = AppFixture::unreachable(folder);
    Application &program = fixture->make();
    ASSERT_EQ(fixture->start(), std::nullopt);
    ASSERT_NE(program.update_window(), nullptr);
    const UpdateLook look = look_of(*program.update_window());
    EXPECT_EQ(look.title, u("Lorvane系统正式版V1.3"));
    EXPECT_EQ(
        look.notes,
        u("抱歉！与服务器断开了链接，或服务器正在维护\n\n1:请确保您电脑网络连接正常\n2:服务器正在维护请稍后再试"));
    EXPECT_EQ(look.address, u("没有获取到最新版本下载地址，请联系作者！！"));
    EXPECT_EQ(look.status, u("网络连接失败"));
    // The grey status colour is RGB 0x80, 0x80, 0x80.
    EXPECT_EQ(look.status_colour, QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(look.hint.isEmpty());
    EXPECT_FALSE(look.notes_enabled);
    EXPECT_FALSE(look.address_enabled);
    EXPECT_FALSE(look.button_enabled);
    EXPECT_FALSE(look.progress_visible);
    EXPECT_FALSE(look.timer_active);
    EXPECT_EQ(close_update_window(*fixture), 0);
}

// The start-up check decodes percent escapes before looking for the version, so %22 becomes a
// quote and 1.3 matches ours; a 1.4 page still opens the update window.
TEST(Startup, PercentEscapedVersionPassesTheStartButNotTheUpdateWindowsRead)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, [](int) -> Bytes { return "<u version=%221.3%22>"; });
    ASSERT_EQ(fixture.start(), std::nullopt); // decoded first: '1.3'
    EXPECT_TRUE(fixture.program->login_window()->isVisible());
    EXPECT_EQ(fixture.program->update_window(), nullptr);

    lorvane::test::TemporaryFolder other;
    AppFixture escaped(other, [](int) -> Bytes { return "<u version=%221.4%22 download=\"x\">"; });
    ASSERT_EQ(escaped.start(), std::nullopt);
    ASSERT_NE(escaped.program->update_window(), nullptr);
    // The window reads the page undecoded and finds no version.
    EXPECT_TRUE(look_of(*escaped.program->update_window()).notes.startsWith(u("当前为旧版V1.3，请下载升级版V！")));
    EXPECT_EQ(close_update_window(escaped), 0);
}

// The URL opener is replaced, so nothing really opens; a click on the download button opens the
// address exactly once and ends the program with 0.
TEST(Startup, ManualDownloadOpensTheAddressAndEndsTheProgram)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(
        folder, [](int) -> Bytes { return "<u version=\"1.4\" download=\"http://127.0.0.1:1/lorvane-1.4.zip\">"; });
    std::vector<QUrl> opened;
    fixture.runtime.set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_EQ(fixture.start(), std::nullopt);
    QTest::mouseClick(fixture.program->update_window()->download_button(), Qt::LeftButton);
    EXPECT_EQ(fixture.wait_for_end(), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:1/lorvane-1.4.zip")));
}

// A file: address is not opened; one message is shown instead, and the program still ends with 0.
TEST(Startup, DownloadAddressThatIsNoWebAddressIsRefused)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, [](int) -> Bytes { return "<u version=\"1.4\" download=\"file:///bin/sh\">"; });
    std::vector<QUrl> opened;
    fixture.runtime.set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_EQ(fixture.start(), std::nullopt);
    fixture.program->update_window()->download_button()->click();
    EXPECT_EQ(fixture.wait_for_end(), 0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(fixture.runtime.shown_messages().size(), 1u);
}

TEST(Startup, ServiceErrorOnTheSecondReadIsShownInTheLoginWindow)
{
    lorvane::test::TemporaryFolder folder;
    // The second read finds the service in maintenance. The start-up read takes the page as
    // UTF-8 (after percent escapes), so that is how the word arrives: 错误.
    AppFixture fixture(folder, [](int read) -> Bytes {
        // Read 1 is the version check; any later read is the service-error check.
        return read == 1 ? "version=\"1.3\"" : "version=\"1.3\" <p>\xE9\x94\x99\xE8\xAF\xAF</p>";
    });
    ASSERT_EQ(fixture.start(), std::nullopt);
    EXPECT_EQ(fixture.program->login_window()->windowTitle(), u("网络错误"));
    EXPECT_EQ(fixture.program->login_window()->message_line()->text(),
              u("抱歉！与服务器断开了链接，或服务器正在维护！"));
}

// With the service in maintenance, the login window's title and message line report it, yet the
// login button stays enabled.
TEST(Startup, ServiceInMaintenanceIsReportedAndTheLoginStaysUsable)
{
    lorvane::test::TemporaryFolder folder;
    service::ServiceOptions options;
    options.maintenance = true;
    AppFixture fixture(folder, options);
    ASSERT_EQ(fixture.start(), std::nullopt);
    LoginWindow *login = fixture.program->login_window();
    EXPECT_EQ(login->windowTitle(), u("网络错误"));
    EXPECT_EQ(login->message_line()->text(), u("抱歉！与服务器断开了链接，或服务器正在维护！"));
    EXPECT_TRUE(login->login_button()->isEnabled());
}

// The service's login notice fills the message line unless the error check finds a service error,
// which then takes the line instead.
TEST(Startup, DemoAccountIsShownInTheMessageLineUnlessTheServiceReportsAnError)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    fixture.options.login_notice = "demo / demo";
    ASSERT_EQ(fixture.start(), std::nullopt);
    EXPECT_EQ(fixture.program->login_window()->message_line()->text(), QStringLiteral("demo / demo"));

    lorvane::test::TemporaryFolder other;
    // The error marker appears here only as percent escapes; it is still found, because the check
    // reads the page after decoding them.
    AppFixture failing(other, [](int) -> Bytes { return "version=\"1.3\" %E9%94%99%E8%AF%AF"; });
    failing.options.login_notice = "demo / demo";
    ASSERT_EQ(failing.start(), std::nullopt);
    EXPECT_EQ(failing.program->login_window()->message_line()->text(),
              u("抱歉！与服务器断开了链接，或服务器正在维护！"));
}

// An empty second read counts as no error: the title keeps its version.
TEST(Startup, EmptySecondReadReportsNothing)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder, [](int read) -> Bytes { return read == 1 ? "version=\"1.3\"" : ""; });
    ASSERT_EQ(fixture.start(), std::nullopt);
    EXPECT_EQ(fixture.program->login_window()->windowTitle(), u("Lorvane正式版V1.3"));
}

// start() is called directly, so the test does not wait; the 300 ms latency puts the reply after
// release_globals, and qWait(400) lets it arrive.
TEST(Startup, ClosingTheLoginWindowWhileThePageIsReadEndsQuietly)
{
    lorvane::test::TemporaryFolder folder;
    service::ServiceOptions options;
    options.latency_ms = 300;
    AppFixture fixture(folder, options);
    Application &program = fixture.make();
    ASSERT_EQ(program.start(), std::nullopt);
    program.release_globals(); // the answer that comes later reaches no window
    QTest::qWait(400);
    EXPECT_EQ(program.login_window(), nullptr);
    EXPECT_EQ(program.update_window(), nullptr);
}

// The main window's title is the login title, two spaces and the display name; the thread limit of
// 20 reaches both the state and the engine.
TEST(Startup, MainWindowTakesTitleThreadLimitAndEditorHeight)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    program.state().signed_in_display_name = "abc";
    // Opening the main window destroys the login window.
    MainWindow *window = program.open_main_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u("Lorvane正式版V1.3  abc,您已成功登录!"));
    EXPECT_EQ(program.state().thread_limit, 20);
    EXPECT_EQ(program.main_handlers()->engine().thread_limit(), 20);
    EXPECT_EQ(window->cell_editor()->height(), 20);
    EXPECT_FALSE(window->cell_editor()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.login_window(), nullptr);
    EXPECT_EQ(program.main_window(), window);
}

// release_globals clears the main window, the display name and the thread limit, and releases the
// instance lock.
TEST(Startup, ReleaseGlobalsClosesEverything)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    program.state().signed_in_display_name = "abc";
    program.open_main_window();
    program.release_globals();
    EXPECT_EQ(program.main_window(), nullptr);
    EXPECT_EQ(program.state().signed_in_display_name, "");
    EXPECT_EQ(program.state().thread_limit, 0);
    // The lock went with it: another copy starts.
    AppFixture next(folder);
    EXPECT_EQ(next.start(), std::nullopt);
}

} // namespace
} // namespace lorvane::app
