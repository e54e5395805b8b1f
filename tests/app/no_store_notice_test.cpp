// No secret store on the bus (this test's D-Bus address leads nowhere): an older Base64
// password still fills the field once and is blanked in marc.ini; the main window tells the
// user, once, that the password could not be kept.
#include "app/login_window.h"
#include "app/main_window.h"
#include "signin/remembered_signin.h"
#include "signin/settings_file.h"
#include "ui/controls.h"

#include "../ui/qt_application.h"
#include "app_fixture.h"

#include <QLineEdit>
#include <QStatusBar>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;
using test::AppFixture;

TEST(NoSecretStore, MainWindowStatusBarTellsOnce)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture fixture(folder);
    const signin::SettingsFile settings(fixture.options.settings_path);
    settings.write(signin::kPasswordSection, signin::kRememberKey, signin::kYes);
    settings.write(signin::kUserSection, signin::kAccountKey, "reader");
    settings.write(signin::kUserSection, signin::kPasswordKey, "YWJj"); // "abc"

    Application &program = fixture.make();
    ASSERT_EQ(fixture.start(), std::nullopt);
    EXPECT_EQ(program.login_window()->password()->text(), QStringLiteral("abc"));
    EXPECT_EQ(settings.read(signin::kUserSection, signin::kPasswordKey, "<absent>"), "");

    MainWindow *window = program.open_main_window();
    ASSERT_TRUE(wait_for([&] { return ui::pane_text(window->statusBar(), 1) == signin::kVaultWriteNotice; }));

    window->show_status("");
    bool saved = false;
    program.remembered_sign_in().save(true, "reader", "abc", [&] { saved = true; });
    ASSERT_TRUE(wait_for([&] { return saved; }));
    wait_for([] { return false; }, 50);
    EXPECT_EQ(ui::pane_text(window->statusBar(), 1), ""); // told once only
}

} // namespace
} // namespace lorvane::app
