#include "ui/first_paint.h"

#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lorvane::ui {
namespace {

// Sees the window's first paint event pass and lets it through; `then` runs from the event
// loop once the paint and the flush that follows it are done.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget &window, std::function<void()> then) : QObject(&window), then_(std::move(then))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            // Queued: the flush of this frame happens after the paint event returns.
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> then = std::move(then_);
                deleteLater();
                then();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool seen_ = false;
};

} // namespace

void after_first_paint(QWidget &window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then)); // a child of the window
}

void note_first_paint(QWidget &window)
{
    const QString path = qEnvironmentVariable(kFirstPaintNoteVariable);
    if (path.isEmpty()) {
        return;
    }
    after_first_paint(window, [path] {
        QFile note(path);
        if (note.open(QIODevice::WriteOnly)) {
            note.write("painted\n");
        }
    });
}

} // namespace lorvane::ui
