// The login and update windows with the program's skin, end to end against the catalogue
// service: the login window is themed and still signs in (captcha click, remembered password,
// hand-over to the main window); the update window is themed and its download button works.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/update_window.h"
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"
#include "skin/skin_style.h"

#include "../app/app_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace lorvane::skin {
namespace {

using app::test::AppFixture;
using lorvane::test::wait_for;

// Each test gets a fresh skin engine; the fixture is built per test by make_fixture, so a test can
// pass its own service options first.
class ThemedWindows : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<SkinEngine>(); }
    void TearDown() override
    {
        // The fixture goes before the engine, so the program's windows are torn down while the
        // engine that themed them still exists.
        fixture.reset();
        engine.reset();
    }

    void make_fixture(service::ServiceOptions options = {})
    {
        fixture = std::make_unique<AppFixture>(folder, std::move(options));
        fixture->seams.apply_skin = [](QWidget &window) {
            apply_skin(window, background_picture(), kProgramVeilAlpha);
        };
    }

    lorvane::test::TemporaryFolder folder;
    std::unique_ptr<SkinEngine> engine;
    std::unique_ptr<AppFixture> fixture;
};

TEST_F(ThemedWindows, ThemedLoginWindowSignsInAndHandsOver)
{
    make_fixture();
    // An empty result from start is the only outcome the test accepts.
    ASSERT_EQ(fixture->start(), std::nullopt);
    QPointer<app::LoginWindow> login = fixture->program->login_window();
    ASSERT_NE(login, nullptr);
    const int id = engine->window_id(login);
    ASSERT_NE(id, 0) << "the login window is themed";
    const SkinWindow &record = *engine->window_record(id);
    EXPECT_TRUE(login->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(record.caption.strip.buttons.size(), 1U) << "the login window has the close box only";
    EXPECT_EQ(login->account()->style(), engine->style());
    EXPECT_EQ(login->captcha_picture()->style(), engine->style()) << "the captcha picture box is a plain control";
    EXPECT_EQ(login->account()->palette().color(QPalette::Base).alpha(), kProgramVeilAlpha);
    // Waits for at least one full composition of the window before anything is clicked.
    ASSERT_TRUE(wait_for([&] { return record.full_compositions > 0; }));

    // A click on the captcha picture still fetches a new one.
    const qint64 before = login->captcha_picture()->pixmap().cacheKey();
    QTest::mouseClick(login->captcha_picture(), Qt::LeftButton);
    EXPECT_TRUE(wait_for([&] { return login->captcha_picture()->pixmap().cacheKey() != before; }));
    // The sign-in starts only once no request is still running.
    ASSERT_TRUE(wait_for([&] { return fixture->program->requests_idle(); }));

    login->account()->setText(QStringLiteral("demo"));
    login->password()->setText(QStringLiteral("demo"));
    login->captcha()->setText(QString::fromUtf8(app::test::kCaptcha));
    login->remember_box()->setChecked(true);
    QTest::mouseClick(login->login_button(), Qt::LeftButton);
    // Signing in goes through the service, so this wait allows 20000 ms, longer than the other
    // waits.
    ASSERT_TRUE(wait_for([&] { return fixture->program->main_window() != nullptr; }, 20000));
    // The QPointer turns null once the login window is deleted, which is the hand-over.
    EXPECT_TRUE(wait_for([&] { return login.isNull(); }));
    EXPECT_EQ(engine->window_id(fixture->program->main_window()), 0) << "the main window is not themed";
}

TEST_F(ThemedWindows, ThemedUpdateWindowOffersTheDownload)
{
    service::ServiceOptions options;
    options.version = "1.4";
    options.download = "http://127.0.0.1:1/lorvane-1.4.zip";
    options.description = "y";
    make_fixture(options);
    ASSERT_EQ(fixture->start(), std::nullopt);
    app::UpdateWindow *window = fixture->program->update_window();
    ASSERT_NE(window, nullptr);
    const int id = engine->window_id(window);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Its design has the minimise and maximise boxes: three caption buttons.
    const CaptionStrip &strip = engine->window_record(id)->caption.strip;
    ASSERT_EQ(strip.buttons.size(), 3U);
    EXPECT_EQ(strip.buttons[0].kind, CaptionButtonKind::Minimise);
    EXPECT_EQ(strip.buttons[1].kind, CaptionButtonKind::Maximise);
    EXPECT_EQ(strip.buttons[2].kind, CaptionButtonKind::Close);
    // The strip starts 95 back from the right edge, plus one: for a design 500 wide, strip_x is
    // 406.
    EXPECT_EQ(strip.strip_x, app::UpdateWindow::kDesignSize.width() - 95 + 1);
    EXPECT_EQ(window->progress()->style(), engine->style());
    // The download button can only be clicked once it is enabled.
    ASSERT_TRUE(wait_for([&] { return window->download_button()->isEnabled(); }));
    QTest::mouseClick(window->download_button(), Qt::LeftButton);
    // After the click, the fixture's wait for the program's end must give 0.
    EXPECT_EQ(fixture->wait_for_end(), 0);
}

} // namespace
} // namespace lorvane::skin
