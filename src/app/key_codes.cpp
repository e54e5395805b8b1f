/*
 * Translates Qt key values into the handlers' virtual-key numbers, returning 0 for unlisted keys,
 * and a Qt modifier set into bit flags.
 */
#include "app/key_codes.h"

namespace lorvane::app {

int virtual_key_code(int qt_key)
{
    switch (qt_key) {
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Tab:
    // Shift+Tab gives the same code as Tab; the Shift is reported through modifier_bits.
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        break;
    }
    if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) || (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)) {
        return qt_key; // Qt uses the ASCII codes of the upper-case forms, as Windows does
    }
    // Any other key, for example F1, gives 0.
    return 0;
}

int modifier_bits(Qt::KeyboardModifiers modifiers)
{
    // Bits combine: Ctrl and Shift held give 1 | 2 = 3.
    int bits = 0;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        bits |= kModifierCtrl;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        bits |= kModifierShift;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        bits |= kModifierAlt;
    }
    return bits;
}

} // namespace lorvane::app
