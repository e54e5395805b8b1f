#pragma once
// Keys as the handlers know them: Windows virtual-key codes and modifier bits.
class QKeyEvent;
class QMouseEvent;

#include <Qt>

namespace lorvane::app {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;

inline constexpr int kModifierCtrl = 1;
inline constexpr int kModifierShift = 2;
inline constexpr int kModifierAlt = 4;

// The virtual-key code of a Qt key: letters and digits as their upper-case ASCII code, the
// keys the handlers test by number, 0 for the rest.
int virtual_key_code(int qt_key);

// The modifier bits of a Qt modifier set.
int modifier_bits(Qt::KeyboardModifiers modifiers);

} // namespace lorvane::app
