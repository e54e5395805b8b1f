// The single-instance guard: a second copy is told and ends with exit code 0, the first copy
// goes on untouched, and a copy started after the first has ended runs.
#include "app/login_window.h"
#include "app/single_instance.h"
#include "ui/ui_runtime.h"

#include "../ui/qt_application.h"
#include "app_fixture.h"

#include <QProcess>

#include <fstream>

namespace lorvane::app {
namespace {

using test::AppFixture;

const QString kName = QString::fromUtf8("Lorvane正式版");

void expect_told_not_to_run_twice(const ui::UiRuntime &runtime)
{
    ASSERT_EQ(runtime.shown_messages().size(), 1u);
    const ui::ShownMessage &message = runtime.shown_messages()[0];
    EXPECT_EQ(message.text, QString::fromUtf8("套录需要耗费服务器资源，请不要多开，谢谢！"));
    EXPECT_EQ(message.title, QString::fromUtf8("友情提醒:"));
    EXPECT_EQ(message.style, ui::kMessageOk);
}

TEST(SingleInstance, SecondCopyIsToldAndEndsWithZeroFirstCopyGoesOn)
{
    lorvane::test::TemporaryFolder folder;
    AppFixture first(folder);
    ASSERT_EQ(first.start(), std::nullopt);
    ASSERT_TRUE(first.program->login_window()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(folder / "run" / "Lorvane正式版.lock"));

    AppFixture second(folder, [](int) -> Bytes { return "version=\"1.3\""; });
    second.runtime.queue_answer(ui::kAnswerOk); // the user closes the box
    second.runtime.set_unattended(false);
    EXPECT_EQ(second.start(), 0);
    expect_told_not_to_run_twice(second.runtime);
    EXPECT_EQ(second.program->login_window(), nullptr);
    // The guard comes before the version check: the second copy never read the page.
    EXPECT_EQ(second.page_reads(), 0);

    // The first copy is unchanged and still holds the lock.
    EXPECT_TRUE(first.program->login_window()->isVisible());
    EXPECT_EQ(acquire_instance_lock(kName, QString::fromStdString((folder / "run").string())), nullptr);

    // Once it has ended, a new copy runs.
    first.program.reset();
    AppFixture third(folder);
    EXPECT_EQ(third.start(), std::nullopt);
}

TEST(SingleInstance, LockHeldByAnotherProcessUntilItEnds)
{
    lorvane::test::TemporaryFolder folder;
    const QString run = QString::fromStdString((folder / "run").string());
    std::filesystem::create_directories(folder / "run");
    QProcess holder;
    // flock(1) holds the lock itself (-o: its command does not inherit it) until it is killed.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), instance_lock_path(kName, run), QStringLiteral("-c"),
                                           QStringLiteral("echo locked; exec sleep 60")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAll().trimmed(), QByteArray("locked"));

    AppFixture second(folder);
    EXPECT_EQ(second.start(), 0);
    expect_told_not_to_run_twice(second.runtime);
    EXPECT_EQ(holder.state(), QProcess::Running); // the running copy is not disturbed

    holder.kill();
    holder.waitForFinished();
    AppFixture after(folder);
    EXPECT_EQ(after.start(), std::nullopt);
}

TEST(SingleInstance, FolderWithoutRoomForALockStillRuns)
{
    lorvane::test::TemporaryFolder folder;
    std::ofstream(folder / "not-a-folder") << "x";
    EXPECT_NE(acquire_instance_lock(kName, QString::fromStdString((folder / "not-a-folder").string())), nullptr);
}

} // namespace
} // namespace lorvane::app
