/*
 * Registers a GoogleTest global environment that runs before the first test and after the last.
 * Before the first test it points HOME and XDG_CONFIG_HOME at a fresh temporary folder, turns on
 * Qt's standard-paths test mode and creates the one QApplication that every Qt test in the program
 * shares. After the last test it destroys the application and then the folder. wait_for forwards
 * to QTest::qWaitFor, which keeps processing events while it polls the condition.
 */
#include "qt_application.h"

#include "support/test_paths.h"

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::test {
namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Never the user's own folders: a private home, and Qt's test locations inside it.
        home_ = std::make_unique<TemporaryFolder>();
        qputenv("HOME", QByteArray::fromStdString(home_->path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_->path() / ".config").string()));
        QStandardPaths::setTestModeEnabled(true);
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override
    {
        // The application is destroyed before the folder it was using as its home, which is the
        // reverse of the order SetUp built them in.
        application_.reset();
        home_.reset();
    }

private:
    // argc_, name_ and argv_ are members rather than locals because QApplication keeps references
    // to argc and argv for as long as it lives.
    int argc_ = 1;
    char name_[16] = "lorvane_test";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<TemporaryFolder> home_;
    std::unique_ptr<QApplication> application_;
};

// GoogleTest takes ownership of the environment passed to it. Registering it while statics are
// initialised makes it run before main starts the tests.
[[maybe_unused]] ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

bool wait_for(const std::function<bool()> &condition, int timeout_ms)
{
    return QTest::qWaitFor(condition, timeout_ms);
}

} // namespace lorvane::test
