#pragma once
// A started Application against the real catalogue service on loopback, with private folders,
// a test entry in the secret store, an unattended UiRuntime and short query waits; and helpers
// that wait for the login window, the update window or the end of the program.
#include "app/application.h"
#include "app/login_window.h"
#include "app/update_window.h"
#include "ui/ui_runtime.h"

#include "../ui/qt_application.h"
#include "support/running_service.h"
#include "support/test_paths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvane::app::test {

// Every captcha of the tests' services shows this code.
inline constexpr const char *kCaptcha = "1234";

// What the service's update page says, read by read (1, 2, ...).
using PageSource = std::function<Bytes(int read)>;

class AppFixture {
public:
    // The catalogue service with its demo data and the fixed captcha.
    explicit AppFixture(const lorvane::test::TemporaryFolder &folder) : AppFixture(folder, service::ServiceOptions{}) {}

    // The service as `service_options` describe it (the captcha fixed unless they fix one).
    AppFixture(const lorvane::test::TemporaryFolder &folder, service::ServiceOptions service_options)
    {
        if (service_options.fixed_captcha.empty()) {
            service_options.fixed_captcha = kCaptcha;
        }
        service = std::make_unique<lorvane::test::RunningService>(std::move(service_options));
        init(folder, QString::fromStdString(service->base_url()));
    }

    // A service whose update page is `pages(read)`: it lives under "/custom", where the
    // other endpoints answer "not found".
    AppFixture(const lorvane::test::TemporaryFolder &folder, PageSource pages)
    {
        pages_ = std::move(pages);
        service = std::make_unique<lorvane::test::RunningService>(
            lorvane::test::serving_page("/custom/update.asp", [this] { return pages_(++reads_); }));
        init(folder, QString::fromStdString(service->base_url() + "/custom"));
    }

    // No service at all: nothing answers on the address.
    static std::unique_ptr<AppFixture> unreachable(const lorvane::test::TemporaryFolder &folder)
    {
        auto fixture = std::unique_ptr<AppFixture>(new AppFixture());
        fixture->init(folder, QStringLiteral("http://127.0.0.1:1"));
        return fixture;
    }

    ~AppFixture()
    {
        program.reset(); // before the service it talks to
    }

    Application &make()
    {
        program = std::make_unique<Application>(runtime, options, seams);
        QObject::connect(program.get(), &Application::program_ended, program.get(), [this](int code) { ended = code; });
        QObject::connect(program.get(), &Application::update_window_ready, program.get(),
                         [this] { update_ready = true; });
        return *program;
    }

    // start(), then waits until the created handler of the login window is through (the
    // window is shown, or the update window is up with its page read). The exit code when the
    // program ended at once.
    std::optional<int> start()
    {
        if (!program) {
            make();
        }
        if (std::optional<int> code = program->start()) {
            return code;
        }
        EXPECT_TRUE(lorvane::test::wait_for([this] { return settled(); }, 20000));
        return std::nullopt;
    }

    bool settled() const
    {
        if (ended) {
            return true;
        }
        if (program->update_window() != nullptr) {
            return update_ready;
        }
        return program->login_window() != nullptr && program->login_window()->isVisible();
    }

    // Waits for the end of the program; its exit code, or -1.
    int wait_for_end()
    {
        EXPECT_TRUE(lorvane::test::wait_for([this] { return ended.has_value(); }, 20000));
        return ended.value_or(-1);
    }

    int page_reads() const { return reads_; }

    std::unique_ptr<lorvane::test::RunningService> service;
    ui::UiRuntime runtime;
    ApplicationOptions options;
    StartupSeams seams;
    std::unique_ptr<Application> program;
    std::optional<int> ended;
    bool update_ready = false;

private:
    AppFixture() = default;

    void init(const lorvane::test::TemporaryFolder &folder, QString service_url)
    {
        runtime.set_unattended(true);
        options.service_url = std::move(service_url);
        options.runtime_folder = QString::fromStdString((folder / "run").string());
        options.settings_path = folder / "config" / "marc.ini";
        options.vault_key = QStringLiteral("lorvane-test/") +
                            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        options.target_vault_prefix = options.vault_key + QStringLiteral("/target/");
        // The query engine's waits, short.
        options.query_settings.hold = std::chrono::milliseconds(5);
        options.query_settings.end_wait = std::chrono::milliseconds(20);
        options.query_settings.step_pause = std::chrono::milliseconds(10);
        options.query_settings.switch_pause = std::chrono::milliseconds(5);
    }

    PageSource pages_;
    std::atomic<int> reads_{0};
};

} // namespace lorvane::app::test
