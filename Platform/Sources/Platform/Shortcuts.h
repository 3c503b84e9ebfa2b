#pragma once

#include <QFlags>
#include <QKeyCombination>
#include <QKeySequence>

namespace Platform {

// Modifier keys as commands name them (the names of a Mac keyboard).
enum class ShortcutModifier {
    Command = 0x1,
    Shift = 0x2,
    Option = 0x4,
    Control = 0x8,
};
Q_DECLARE_FLAGS(ShortcutModifiers, ShortcutModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShortcutModifiers)

// The one table from a command's key equivalent to the key sequence a Linux user
// presses: Command → Ctrl, Option → Alt, Control → Meta, Shift → Shift. Combinations
// that Linux desktops take for themselves (every Meta combination, Ctrl+Alt+T …) never
// reach the application, so such a combination is replaced by the free default listed
// for it here; one without a listed default gets Alt in place of Meta, or no shortcut
// when that too is taken.
class Shortcuts {
public:
    // The key sequence for one key character (a letter, digit or punctuation key,
    // case-insensitive) with its modifiers; empty for a null key.
    static QKeySequence keySequence(QChar key, ShortcutModifiers modifiers);

    // The plain mapping, before any replacement.
    static QKeyCombination combination(QChar key, ShortcutModifiers modifiers);

    // Quit's: the desktop's Quit key where it names one, else Ctrl+Q.
    static QKeySequence quit();

    // Whether common Linux desktops (GNOME, KDE Plasma, Xfce, their input methods)
    // keep the combination for themselves.
    static bool isReservedByDesktop(QKeyCombination combination);
};

} // namespace Platform
