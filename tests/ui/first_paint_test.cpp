// What waits for a window's first frame, and the note the start-up benchmark reads.
#include "ui/first_paint.h"

#include "qt_application.h"
#include "support/test_paths.h"

#include <QFile>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::ui {
namespace {

using lorvane::test::wait_for;

// Counts its paint events.
class CountingWindow final : public QWidget {
public:
    // Counts the paint events the window receives, so the callback can record how many had already
    // happened when it ran.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A window that paints from an event filter of its own and takes the paint event, as the skin
// does.
class TakesPaints final : public QObject {
public:
    int paints = 0;

protected:
    // Returning true for a paint event consumes it, so the window's own paintEvent never sees it.
    // The test checks that after_first_paint still notices the paint.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            return true;
        }
        return false;
    }
};

TEST(FirstPaint, RunsOnceAfterTheWindowHasPainted)
{
    CountingWindow window;
    window.resize(120, 80);
    int runs = 0;
    int paints_then = -1;
    // The callback is registered before show, so it must wait for a paint rather than run at once.
    after_first_paint(window, [&] {
        ++runs;
        paints_then = window.paints;
    });
    EXPECT_EQ(runs, 0);
    window.show();
    EXPECT_EQ(runs, 0); // not before the paint
    ASSERT_TRUE(wait_for([&] { return runs == 1; }));
    EXPECT_GE(paints_then, 1);
    // The extra update and repaint show that the callback runs once only.
    window.update();
    window.repaint();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, SeesThePaintThatAFilterInstalledBeforeItTakes)
{
    QWidget window;
    window.resize(120, 80);
    TakesPaints skin;
    // The filter is installed before after_first_paint is called, so it gets each paint event
    // first and consumes it.
    window.installEventFilter(&skin);
    bool ran = false;
    after_first_paint(window, [&] { ran = true; });
    window.show();
    ASSERT_TRUE(wait_for([&] { return ran; }));
    EXPECT_GE(skin.paints, 1);
}

TEST(FirstPaint, NothingRunsForAWindowThatGoesBeforeItPaints)
{
    auto window = std::make_unique<QWidget>();
    bool ran = false;
    after_first_paint(*window, [&] { ran = true; });
    // Destroying the window before it is ever shown must drop the callback. The wait gives any
    // queued call the chance to run if it wrongly would.
    window.reset();
    QTest::qWait(50);
    EXPECT_FALSE(ran);
}

TEST(FirstPaint, NoteIsWrittenOnlyWhenTheVariableNamesAFile)
{
    lorvane::test::TemporaryFolder folder;
    const QString path = QString::fromStdString((folder / "note").string());
    // Both passes use the same path. With the variable unset the file must not exist. With the
    // variable naming it, the file must hold exactly "painted\n".
    for (const bool named : {false, true}) {
        if (named) {
            qputenv(kFirstPaintNoteVariable, path.toLocal8Bit());
        } else {
            qunsetenv(kFirstPaintNoteVariable);
        }
        QWidget window;
        window.resize(120, 80);
        bool painted = false;
        after_first_paint(window, [&] { painted = true; });
        note_first_paint(window);
        window.show();
        ASSERT_TRUE(wait_for([&] { return painted; }));
        // Gives note_first_paint a moment after the callback before the file is checked.
        QTest::qWait(20);
        QFile note(path);
        EXPECT_EQ(note.exists(), named);
        if (named) {
            ASSERT_TRUE(note.open(QIODevice::ReadOnly));
            EXPECT_EQ(note.readAll(), QByteArray("painted\n"));
        }
    }
    // Cleared so that later tests do not inherit the variable.
    qunsetenv(kFirstPaintNoteVariable);
}

} // namespace
} // namespace lorvane::ui
