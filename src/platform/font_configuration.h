#pragma once
// The system's font configuration, read ahead of the first text. On Linux, fontconfig reads its
// configuration files and font caches (8–10 ms) the first time any text is measured, on the
// thread that measures it: read on another thread while the first window is being built, it is
// ready by then. Windows has no such step.

namespace lorvane::platform {

// Reads the font configuration if the system has one to read; safe from any thread, and again.
void load_font_configuration();

} // namespace lorvane::platform
