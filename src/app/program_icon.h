#pragma once
// The program icon: a 256x256 PNG drawn by the project at build time (assets/draw_icon.cpp)
// and compiled in; the same picture for the window icons and the notification area.
#include <QByteArray>
#include <QIcon>

namespace lorvane::app {

QByteArray program_icon_png();
QIcon program_icon();

} // namespace lorvane::app
