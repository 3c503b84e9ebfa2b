#pragma once

#include <Qt>

namespace Platform {

// A key that only modifies others (Shift, Ctrl, Alt, AltGr, Meta, Super, Hyper): pressed on
// its own it types nothing and runs no command.
inline bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace Platform
