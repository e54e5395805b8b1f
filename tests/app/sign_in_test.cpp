// Signing in through the login window against the catalogue service on loopback: accepted,
// refused, disabled, empty fields, no answer; the captcha and its cookies; what the settings
// keep for the next start.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/sign_in_flow.h"
#include "signin/settings_file.h"
#include "ui/qt_text.h"

#include "app_fixture.h"

#include <httplib.h>

#include <atomic>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::AppFixture;
using test::kCaptcha;

// Converts a UTF-8 literal into the QString the window's texts are compared with.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Returns the colour the message line's palette uses for its text.
QColor message_colour(const LoginWindow &login)
{
    return login.message_line()->palette().color(QPalette::WindowText);
}

// Each test starts the program against a loopback service, fills the login window, and reads the
// settings file. start can be called again within one test to play a restart.
class SignIn : public ::testing::Test {
protected:
    void start(service::ServiceOptions options = {})
    {
        // A new fixture replaces the old one but uses the same folder, so the next run reads the
        // settings written by the earlier run.
        fixture = std::make_unique<AppFixture>(folder, std::move(options));
        // start returns nullopt when the program came up; any other value fails the test here.
        ASSERT_EQ(fixture->start(), std::nullopt);
        login = fixture->program->login_window();
        ASSERT_NE(login, nullptr);
    }

    void fill(const QString &account, const QString &password, const QString &captcha, bool remember = false)
    {
        login->account()->setText(account);
        login->password()->setText(password);
        login->captcha()->setText(captcha);
        login->remember_box()->setChecked(remember);
    }

    // Clicks "登录" and waits until the sign-in is refused or the main window is there.
    void submit()
    {
        QTest::mouseClick(login->login_button(), Qt::LeftButton);
        // The wait ends on either outcome: a main window exists, or the flow is no longer busy
        // after a refusal.
        ASSERT_TRUE(wait_for([this] {
            return fixture->program->main_window() != nullptr || !fixture->program->sign_in_flow()->busy();
        }));
    }

    Text setting(std::string_view section, std::string_view key) const
    {
        // "<absent>" is passed as the default, so a missing key can be told apart from an empty
        // value.
        return signin::SettingsFile(fixture->options.settings_path).read(section, key, "<absent>");
    }

    lorvane::test::TemporaryFolder folder;
    std::unique_ptr<AppFixture> fixture;
    // A QPointer becomes null when the login window is deleted, which happens after the handover
    // to the main window.
    QPointer<LoginWindow> login;
};

TEST_F(SignIn, AcceptedShowsItsStepsAndHandsOverToTheMainWindow)
{
    start();
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    // The button is clicked directly rather than through submit, so the busy state can be checked
    // before the reply comes.
    QTest::mouseClick(login->login_button(), Qt::LeftButton);
    // Busy while the request runs.
    EXPECT_FALSE(login->login_button()->isEnabled());
    EXPECT_EQ(login->login_button()->text(), u("正在登录中请稍后..."));
    EXPECT_EQ(login->message_line()->text(), u("请稍等正在登录..."));
    // Accepted: purple while the main window loads, the button still disabled.
    ASSERT_TRUE(wait_for([this] { return login->message_line()->text() == u("登录验证成功,正在加载查询界面..."); }));
    EXPECT_EQ(message_colour(*login), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(login->login_button()->text(), u("载入界面中..."));
    EXPECT_FALSE(login->login_button()->isEnabled());

    ASSERT_TRUE(wait_for([this] { return fixture->program->main_window() != nullptr; }));
    Application &program = *fixture->program;
    EXPECT_EQ(program.state().signed_in_display_name, "\xD1\xDD\xCA\xBE\xB9\xDD\xD4\xB1"); // 演示馆员
    EXPECT_EQ(program.main_window()->windowTitle(), u("Lorvane正式版V1.3  演示馆员,您已成功登录!"));
    EXPECT_TRUE(program.main_window()->isVisible());
    EXPECT_TRUE(wait_for([&] { return program.login_window() == nullptr; }));
    // Not remembered: "假" and nothing else.
    EXPECT_EQ(setting(signin::kPasswordSection, signin::kRememberKey), signin::kNo);
    EXPECT_EQ(setting(signin::kUserSection, signin::kAccountKey), "");
    EXPECT_EQ(setting(signin::kUserSection, signin::kPasswordKey), "");
}

// Enter in the captcha field signs in as the button does, once; Enter again while the sign-in
// runs sends nothing more.
TEST_F(SignIn, EnterInTheCaptchaFieldSignsInOnce)
{
    // The counter is atomic because request_arrived runs on the service's thread while the test
    // reads it.
    std::atomic<int> sign_ins = 0;
    service::ServiceOptions options;
    options.request_arrived = [&sign_ins](const httplib::Request &request) {
        // Only sign-in posts are counted, not captcha fetches.
        if (request.method == "POST" && request.path.find("adminloginpass") != std::string::npos)
            ++sign_ins;
    };
    start(std::move(options));
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    login->captcha()->setFocus();
    // Return starts the sign-in and disables the button. Enter pressed while it runs must not send
    // a second request, so the count stays at 1.
    QTest::keyClick(login->captcha(), Qt::Key_Return);
    EXPECT_FALSE(login->login_button()->isEnabled());
    QTest::keyClick(login->captcha(), Qt::Key_Enter);
    ASSERT_TRUE(wait_for([this] { return fixture->program->main_window() != nullptr; }));
    EXPECT_EQ(sign_ins, 1);
}

TEST_F(SignIn, RefusedWithoutRememberEmptiesThePasswordAndWritesNothing)
{
    start();
    // The picture and cookie are taken before signing in, to show afterwards that no new captcha
    // was fetched.
    const QPixmap picture = login->captcha_picture()->pixmap();
    const Text cookie = fixture->program->state().sign_in_cookie;
    fill(QStringLiteral("demo"), QStringLiteral("wrong"), QString::fromUtf8(kCaptcha));
    // The focus starts in the captcha field; after this refusal it must have moved to the account
    // field.
    login->captcha()->setFocus();
    submit();
    EXPECT_EQ(login->message_line()->text(), u("亲！登录失败了，请检查账号密码或验证码是否错误？"));
    EXPECT_TRUE(login->password()->text().isEmpty());
    EXPECT_EQ(login->account()->text(), QStringLiteral("demo"));
    EXPECT_EQ(login->captcha()->text(), QString::fromUtf8(kCaptcha));
    EXPECT_EQ(login->focusWidget(), login->account());
    EXPECT_TRUE(login->login_button()->isEnabled());
    EXPECT_EQ(login->login_button()->text(), u("登录"));
    // No new captcha; the cookies are the captcha's, merged with the reply's.
    EXPECT_EQ(login->captcha_picture()->pixmap().cacheKey(), picture.cacheKey());
    // The cookie after the reply must contain the captcha's cookie as a substring.
    EXPECT_NE(fixture->program->state().sign_in_cookie.find(cookie), Text::npos);
    EXPECT_FALSE(std::filesystem::exists(fixture->options.settings_path));
    EXPECT_EQ(fixture->program->main_window(), nullptr);
}

TEST_F(SignIn, RefusedWithRememberKeepsAccountAndPasswordAndEmptiesTheCaptcha)
{
    start();
    // Both the password and the captcha are wrong here, with remember on.
    fill(QStringLiteral("demo"), QStringLiteral("wrong"), QStringLiteral("0000"), true);
    submit();
    EXPECT_EQ(login->message_line()->text(), u("亲！登录失败了，请检查账号密码或验证码是否错误？"));
    EXPECT_EQ(login->password()->text(), QStringLiteral("wrong"));
    EXPECT_TRUE(login->captcha()->text().isEmpty());
    // With remember on, the focus goes to the emptied captcha field instead of the account field.
    EXPECT_EQ(login->focusWidget(), login->captcha());

    // The same picture signs in once the fields are right.
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha), true);
    submit();
    EXPECT_NE(fixture->program->main_window(), nullptr);
}

TEST_F(SignIn, DisabledAccountIsToldSo)
{
    start();
    fill(QStringLiteral("disabled"), QStringLiteral("disabled"), QString::fromUtf8(kCaptcha));
    submit();
    EXPECT_EQ(login->message_line()->text(), u("亲！账号已禁用，请联系管理员!"));
    EXPECT_TRUE(login->login_button()->isEnabled());
}

TEST_F(SignIn, NoAnswerIsAnOrdinaryRefusal)
{
    start();
    // With the service stopped, the request gets no answer, and that must look like any other
    // refusal.
    fixture->service->service().stop();
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    submit();
    EXPECT_EQ(login->message_line()->text(), u("亲！登录失败了，请检查账号密码或验证码是否错误？"));
    EXPECT_TRUE(login->login_button()->isEnabled());
}

TEST_F(SignIn, ServerErrorPageIsNoSignInAndShowsItsStatus)
{
    service::ServiceOptions options;
    options.sign_in_status = 503; // its page says 系统繁忙
    start(std::move(options));
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    submit();
    EXPECT_EQ(login->message_line()->text(), u("亲！服务器出错了（HTTP 503），请稍后再试"));
    EXPECT_TRUE(login->login_button()->isEnabled());
    // A 503 neither opens the main window nor writes the settings file.
    EXPECT_EQ(fixture->program->main_window(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(fixture->options.settings_path));
}

TEST_F(SignIn, AccountAndPasswordWithFormCharactersSignIn)
{
    service::ServiceOptions options;
    // The name and password hold a space, &, = and %, characters with meaning in a form body. They
    // must be encoded for the request to match the account.
    options.accounts.push_back({"\xCD\xBC\xCA\xE9 a&b", "p&w=1%", false, ""}); // 图书 a&b
    start(std::move(options));
    fill(u("图书 a&b"), QStringLiteral("p&w=1%"), QString::fromUtf8(kCaptcha));
    submit();
    ASSERT_NE(fixture->program->main_window(), nullptr);
    EXPECT_EQ(fixture->program->main_window()->windowTitle(), u("Lorvane正式版V1.3  图书 a&b,您已成功登录!"));
}

// Holds the three inputs of one case and the message expected for it.
struct EmptyCase {
    const char *account;
    const char *password;
    const char *captcha;
    const char *message;
};

class EmptyFields : public SignIn, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyFields, StopAtTheFirstEmptyFieldWithItsMessage)
{
    start();
    const EmptyCase &c = GetParam();
    fill(u(c.account), u(c.password), u(c.captcha));
    // The click is not followed by a wait. The empty-field check stops the sign-in before any
    // request, so the message is there at once and the flow never turns busy.
    QTest::mouseClick(login->login_button(), Qt::LeftButton);
    EXPECT_EQ(login->message_line()->text(), u(c.message));
    EXPECT_TRUE(login->login_button()->isEnabled());
    EXPECT_EQ(login->login_button()->text(), u("登录"));
    EXPECT_FALSE(fixture->program->sign_in_flow()->busy());
}

// The first empty field, in the order account, password, captcha, picks the message. In the last
// case spaces count as content, so only the captcha is empty.
INSTANTIATE_TEST_SUITE_P(Fields, EmptyFields,
                         ::testing::Values(EmptyCase{"", "", "", "亲！还没有输入账号呢"},
                                           EmptyCase{"", "demo", "1234", "亲！还没有输入账号呢"},
                                           EmptyCase{"demo", "", "1234", "亲！还没有输入密码呢"},
                                           EmptyCase{"demo", "demo", "", "亲！还没有输入验证码呢"},
                                           // Spaces are content.
                                           EmptyCase{" ", " ", "", "亲！还没有输入验证码呢"}));

TEST_F(SignIn, RememberedPasswordSurvivesARestartAndFalseForgetsIt)
{
    start();
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha), true);
    submit();
    ASSERT_NE(fixture->program->main_window(), nullptr);
    EXPECT_EQ(setting(signin::kPasswordSection, signin::kRememberKey), signin::kYes);
    EXPECT_EQ(setting(signin::kUserSection, signin::kAccountKey), "demo");
    EXPECT_EQ(setting(signin::kUserSection, signin::kPasswordKey), ""); // never in the file

    // The next start: everything filled, the focus on the login button.
    start();
    // The test waits here, because the password may be filled after start returns.
    ASSERT_TRUE(wait_for([this] { return login->password()->text() == QStringLiteral("demo"); }));
    EXPECT_EQ(login->account()->text(), QStringLiteral("demo"));
    EXPECT_TRUE(login->remember_box()->isChecked());
    EXPECT_EQ(login->focusWidget(), login->login_button());

    // Signing in without the box: "假", and the start after that shows empty fields.
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha), false);
    submit();
    ASSERT_NE(fixture->program->main_window(), nullptr);
    // Signing in with the box off writes the no value again.
    EXPECT_EQ(setting(signin::kPasswordSection, signin::kRememberKey), signin::kNo);
    // On the third start nothing is remembered: the fields are empty and the focus is on the
    // account field.
    start();
    EXPECT_TRUE(login->account()->text().isEmpty());
    EXPECT_TRUE(login->password()->text().isEmpty());
    EXPECT_FALSE(login->remember_box()->isChecked());
    EXPECT_EQ(login->focusWidget(), login->account());
}

TEST_F(SignIn, ClickOnThePictureFetchesANewCaptchaWhoseCookiesSignIn)
{
    start();
    const Text first = fixture->program->state().sign_in_cookie;
    // The cookie from the first captcha is already set when start returns.
    ASSERT_TRUE(first.starts_with("ASPSESSIONID="));
    QTest::mouseClick(login->captcha_picture(), Qt::LeftButton);
    QTest::mouseClick(login->captcha_picture(), Qt::LeftButton);
    // Two clicks make two fetches. The test waits until all requests finish, then 20 ms more for
    // the last reply to reach the window.
    ASSERT_TRUE(wait_for([this] { return fixture->program->requests_idle(); }));
    QTest::qWait(20); // the last answer reaches the window
    const Text last = fixture->program->state().sign_in_cookie;
    EXPECT_TRUE(last.starts_with("ASPSESSIONID="));
    // The cookie changed, so the cookies from the last fetch replaced the first ones.
    EXPECT_NE(last, first);
    EXPECT_FALSE(login->captcha_picture()->pixmap().isNull());
    // A right click fetches nothing.
    QTest::mouseClick(login->captcha_picture(), Qt::RightButton);
    // This is checked at once: a right click starts no request.
    EXPECT_TRUE(fixture->program->requests_idle());

    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    submit();
    // kCaptcha still signs in, now with the newest cookies.
    EXPECT_NE(fixture->program->main_window(), nullptr);
}

TEST_F(SignIn, SignInAskedForWhileACaptchaIsComingSendsThatCaptchasCookies)
{
    service::ServiceOptions options;
    // A latency of 100 ms keeps the new captcha in flight when the sign-in is clicked.
    options.latency_ms = 100;
    start(std::move(options));
    fill(QStringLiteral("demo"), QStringLiteral("demo"), QString::fromUtf8(kCaptcha));
    // The new picture is still on its way when the button is clicked: the requests keep their
    // order, so the sign-in goes with the new picture's cookies, not the old ones.
    const Text old_cookie = fixture->program->state().sign_in_cookie;
    QTest::mouseClick(login->captcha_picture(), Qt::LeftButton);
    submit();
    EXPECT_NE(fixture->program->main_window(), nullptr);
    const Text sent = fixture->program->state().sign_in_cookie;
    EXPECT_TRUE(sent.starts_with("ASPSESSIONID="));
    // The sign-in must have gone out with the new picture's cookie.
    EXPECT_NE(sent, old_cookie);
}

class CaptchaFormats : public SignIn, public ::testing::WithParamInterface<service::CaptchaFormat> {};

TEST_P(CaptchaFormats, AreShownAfterReEncoding)
{
    service::ServiceOptions options;
    options.captcha_format = GetParam();
    start(std::move(options));
    // Each format served by the service must end up as a non-null pixmap.
    EXPECT_FALSE(login->captcha_picture()->pixmap().isNull());
}

// The suite runs once for each captcha format.
INSTANTIATE_TEST_SUITE_P(Formats, CaptchaFormats,
                         ::testing::Values(service::CaptchaFormat::png, service::CaptchaFormat::gif,
                                           service::CaptchaFormat::bmp, service::CaptchaFormat::jpeg));

} // namespace
} // namespace lorvane::app
