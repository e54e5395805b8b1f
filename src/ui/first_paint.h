#pragma once
// The first frame of a window: what may wait until the user sees the window, and the note the
// start-up benchmark reads.
#include <functional>

class QWidget;

namespace lorvane::ui {

// Runs `then` once on the GUI thread after `window` has painted for the first time: its first
// paint event has been handled and the frame handed to the window system. Call it after
// anything that paints the window from an event filter of its own (the skin) has been
// installed, just before the window is shown: a filter installed earlier would not see the
// paint event that the later one takes. Nothing runs when the window goes before painting.
void after_first_paint(QWidget &window, std::function<void()> then);

// The environment variable that names the file of the first-paint note.
inline constexpr const char *kFirstPaintNoteVariable = "LORVANE_FIRST_PAINT_NOTE";

// When LORVANE_FIRST_PAINT_NOTE names a file (a FIFO the benchmark reads), writes the line
// "painted" into it after `window`'s first paint; nothing otherwise. Same rules as
// after_first_paint.
void note_first_paint(QWidget &window);

} // namespace lorvane::ui
