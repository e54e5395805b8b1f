#pragma once
// apply_skin: the login and update windows' look, from their created handlers. Needs the
// process's SkinEngine; without one the window keeps the standard look.
#include <QByteArray>

class QWidget;

namespace lorvane::skin {

inline constexpr int kProgramVeilAlpha = 50;

// The background picture the program gives its windows (drawn at build time).
QByteArray background_picture();

// set_background (the picture stretched), set_veil (controls on, `veil_alpha`), theme_window
// (caption 25, not resizable, with the title) and the container/plain-control pass over the
// window's group boxes, labels, picture boxes, drawing boards, tab controls and shape boxes.
void apply_skin(QWidget &window, const QByteArray &picture, int veil_alpha);

} // namespace lorvane::skin
