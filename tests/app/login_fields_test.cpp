// The login fields: keyboard rules and the prefill from marc.ini and the secret store.
#include "app/login_window.h"
#include "signin/settings_file.h"

#include "../ui/qt_application.h"
#include "app_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::AppFixture;

// Each test gets its own temporary folder and AppFixture. The fixture must start with no error
// before the login window is fetched. The window is then made active so that key clicks and focus
// checks reach it.
class LoginFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture = std::make_unique<AppFixture>(folder);
        ASSERT_EQ(fixture->start(), std::nullopt);
        login = fixture->program->login_window();
        login->activateWindow();
        QApplication::setActiveWindow(login);
    }

    // Declared before `fixture` so that it outlives it: members are destroyed in reverse order, so
    // the fixture goes while its folder still exists.
    lorvane::test::TemporaryFolder folder;
    std::unique_ptr<AppFixture> fixture;
    // Not owned: it points into the program held by `fixture` and is valid only while the fixture
    // lives.
    LoginWindow *login = nullptr;
};

// The first half runs with an empty account, so the key has nothing of its own to delete and still
// empties the password.
TEST_F(LoginFields, BackspaceInTheAccountEmptiesThePasswordEvenWhenTheAccountIsEmpty)
{
    login->password()->setText(QStringLiteral("secret"));
    login->account()->setFocus();
    QTest::keyClick(login->account(), Qt::Key_Backspace);
    EXPECT_TRUE(login->password()->text().isEmpty());

    login->account()->setText(QStringLiteral("abc"));
    login->password()->setText(QStringLiteral("secret"));
    // The cursor goes after the last character, so Backspace removes "c" and leaves "ab".
    login->account()->setCursorPosition(3);
    QTest::keyClick(login->account(), Qt::Key_Backspace);
    EXPECT_EQ(login->account()->text(), QStringLiteral("ab")); // the key still works in its field
    EXPECT_TRUE(login->password()->text().isEmpty());
}

TEST_F(LoginFields, BackspaceInThePasswordEmptiesTheCaptcha)
{
    login->captcha()->setText(QStringLiteral("ab12"));
    login->password()->setText(QStringLiteral("xy"));
    login->password()->setFocus();
    QTest::keyClick(login->password(), Qt::Key_Backspace);
    EXPECT_TRUE(login->captcha()->text().isEmpty());
    EXPECT_EQ(login->password()->text(), QStringLiteral("x"));
}

struct MoveCase {
    Qt::Key key;
};

// Runs the same test once for each key given in the instantiation below.
class FocusKeys : public LoginFields, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(FocusKeys, MoveFromAccountToPasswordToCaptcha)
{
    login->account()->setFocus();
    QTest::keyClick(login->account(), GetParam());
    EXPECT_EQ(login->focusWidget(), login->password());
    QTest::keyClick(login->password(), GetParam());
    EXPECT_EQ(login->focusWidget(), login->captcha());
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusKeys, ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab));

TEST_F(LoginFields, RememberBoxGivesTheAccountTheFocus)
{
    login->captcha()->setFocus();
    QTest::mouseClick(login->remember_box(), Qt::LeftButton);
    EXPECT_TRUE(login->remember_box()->isChecked());
    EXPECT_EQ(login->focusWidget(), login->account());
}

// Two AppFixtures on one folder stand for two runs of the program. The inner scope destroys the
// first before the second is built. The save reports through its callback, so the test waits for
// it before the first run ends.
TEST(LoginPrefill, RememberedSignInFillsAllAndFocusesTheButtonAcrossARestart)
{
    lorvane::test::TemporaryFolder folder;
    {
        AppFixture first(folder);
        Application &program = first.make();
        bool saved = false;
        // The password's "&" and "=" must come back unchanged. The account's bytes must read back
        // as the QString checked below.
        program.remembered_sign_in().save(true, "\xCD\xBC\xCA\xE9", "p&w=1", [&] { saved = true; }); // 图书
        ASSERT_TRUE(wait_for([&] { return saved; }));
    }
    AppFixture next(folder);
    Application &program = next.make();
    ASSERT_EQ(next.start(), std::nullopt);
    LoginWindow *login = program.login_window();
    // The fields are filled after start returns, so the test polls until the password shows.
    ASSERT_TRUE(wait_for([&] { return !login->password()->text().isEmpty(); }));
    EXPECT_EQ(login->account()->text(), QString::fromUtf8("图书"));
    EXPECT_EQ(login->password()->text(), QStringLiteral("p&w=1"));
    EXPECT_TRUE(login->remember_box()->isChecked());
    EXPECT_EQ(login->focusWidget(), login->login_button());

    // Forget it again for the next run.
    bool saved = false;
    // The test waits for the callback, so it does not end before the forgetting save has finished.
    program.remembered_sign_in().save(false, "", "", [&] { saved = true; });
    ASSERT_TRUE(wait_for([&] { return saved; }));
}

// Unlike the test above, this one does not poll. It records the fields inside the login_ready
// handler, so a prefill that arrived after that signal would fail these checks.
TEST(LoginPrefill, ARememberedSignInIsInPlaceWhenTheWindowFirstShows)
{
    lorvane::test::TemporaryFolder folder;
    {
        AppFixture first(folder);
        Application &program = first.make();
        bool saved = false;
        program.remembered_sign_in().save(true, "reader", "pass", [&] { saved = true; });
        ASSERT_TRUE(wait_for([&] { return saved; }));
    }
    AppFixture next(folder);
    next.options.store_wait = std::chrono::seconds(20); // a slow machine's store still answers in time
    Application &program = next.make();
    // What the window holds the moment it is shown: the store's answer must not come after.
    QString account;
    QString password;
    bool ticked = false;
    QWidget *focus = nullptr;
    // Connected before start(), because the signal is emitted while start() runs.
    QObject::connect(&program, &Application::login_ready, &program, [&] {
        LoginWindow *login = program.login_window();
        account = login->account()->text();
        password = login->password()->text();
        ticked = login->remember_box()->isChecked();
        focus = login->focusWidget();
    });
    ASSERT_EQ(next.start(), std::nullopt);
    EXPECT_EQ(account, QStringLiteral("reader"));
    EXPECT_EQ(password, QStringLiteral("pass"));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(focus, program.login_window()->login_button());

    bool forgotten = false;
    program.remembered_sign_in().save(false, "", "", [&] { forgotten = true; });
    ASSERT_TRUE(wait_for([&] { return forgotten; }));
}

// marc.ini is written directly with the remember key set to kNo, so only the account is filled and
// no password is looked up.
TEST(LoginPrefill, FalseFillsTheAccountAndFocusesIt)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    // Written before make(), so the program finds the settings when it starts.
    const signin::SettingsFile settings(fixture.options.settings_path);
    settings.write(signin::kPasswordSection, signin::kRememberKey, signin::kNo);
    settings.write(signin::kUserSection, signin::kAccountKey, "reader");
    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    LoginWindow *login = program.login_window();
    EXPECT_EQ(login->account()->text(), QStringLiteral("reader"));
    EXPECT_TRUE(login->password()->text().isEmpty());
    EXPECT_FALSE(login->remember_box()->isChecked());
    EXPECT_EQ(login->focusWidget(), login->account());
}

} // namespace
} // namespace lorvane::app
