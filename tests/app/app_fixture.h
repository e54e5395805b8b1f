#pragma once
// A started Application with private folders, a test entry in the secret store, an
// unattended UiRuntime and a fixed update page; and a helper that acts on the modal update
// window while the start-up waits for it.
#include "app/application.h"
#include "app/update_window.h"
#include "ui/ui_runtime.h"

#include "support/test_paths.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvane::app::test {

class AppFixture {
public:
    explicit AppFixture(const lorvane::test::TemporaryFolder &folder, Bytes page = "version=\"1.3\"")
        : page_(std::move(page))
    {
        runtime.set_unattended(true);
        options.service_url = QStringLiteral("http://127.0.0.1:1");
        options.runtime_folder = QString::fromStdString((folder / "run").string());
        options.settings_path = folder / "config" / "marc.ini";
        options.vault_key = QStringLiteral("lorvane-test/") +
                            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        seams.fetch_update_page = [this] {
            steps.push_back("page");
            return page_;
        };
    }

    Application &make()
    {
        program = std::make_unique<Application>(runtime, options, seams);
        return *program;
    }

    void set_page(Bytes page) { page_ = std::move(page); }

    ui::UiRuntime runtime;
    ApplicationOptions options;
    StartupSeams seams;
    std::vector<std::string> steps;
    std::unique_ptr<Application> program;

private:
    Bytes page_;
};

// Runs `act` on the update window as soon as it is up (modal), then lets the start go on.
inline void when_update_window_shows(std::function<void(UpdateWindow &)> act)
{
    auto *poll = new QTimer();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (auto *window = qobject_cast<UpdateWindow *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*window);
        }
    });
    poll->start();
}

} // namespace lorvane::app::test
