#include "Platform/Shortcuts.h"

#include <array>

namespace Platform {
namespace {

constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

struct Replacement {
    QKeyCombination taken;
    QKeyCombination freeDefault;
};

// The free defaults for the taken combinations that commands ask for.
const std::array<Replacement, 10> &replacements()
{
    static const std::array<Replacement, 10> table{{
        // Command-Control-1 … 6 (headings): Ctrl+Alt+digit, as office suites bind headings.
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_1, ctrlAlt | Qt::Key_1},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_2, ctrlAlt | Qt::Key_2},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_3, ctrlAlt | Qt::Key_3},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_4, ctrlAlt | Qt::Key_4},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_5, ctrlAlt | Qt::Key_5},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::Key_6, ctrlAlt | Qt::Key_6},
        // Command-Option-T (insert table): Ctrl+Alt+T opens a terminal; G for grid.
        {ctrlAlt | Qt::Key_T, ctrlAlt | Qt::Key_G},
        // Command-Shift-U (strikethrough): Ctrl+Shift+U starts Unicode entry in IBus.
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_X},
        // Command-Shift-Control-T (split right): Ctrl+Alt+Shift+T. Ctrl+Shift+T is typewriter
        // mode's (Command-Shift-T).
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_T,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_T},
        // Command-Option-Control-T (split down): Ctrl+Alt+T is taken and Alt+Shift+T splits
        // right, so D for down.
        {ctrlAlt | Qt::MetaModifier | Qt::Key_T, ctrlAlt | Qt::ShiftModifier | Qt::Key_D},
    }};
    return table;
}

Qt::Key keyFor(QChar character)
{
    // Qt's key codes for Latin-1 keys are the upper-case characters themselves.
    return Qt::Key(character.toUpper().unicode());
}

} // namespace

QKeyCombination Shortcuts::combination(QChar key, ShortcutModifiers modifiers)
{
    Qt::KeyboardModifiers keys;
    if (modifiers.testFlag(ShortcutModifier::Command))
        keys |= Qt::ControlModifier;
    if (modifiers.testFlag(ShortcutModifier::Option))
        keys |= Qt::AltModifier;
    if (modifiers.testFlag(ShortcutModifier::Control))
        keys |= Qt::MetaModifier;
    if (modifiers.testFlag(ShortcutModifier::Shift))
        keys |= Qt::ShiftModifier;
    return QKeyCombination(keys, keyFor(key));
}

bool Shortcuts::isReservedByDesktop(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const Qt::Key key = combination.key();
    if (modifiers.testFlag(Qt::MetaModifier))
        return true; // the Super key belongs to the window manager
    if (modifiers == ctrlAlt) {
        switch (key) {
        case Qt::Key_T:         // terminal
        case Qt::Key_L:         // lock screen
        case Qt::Key_D:         // show desktop
        case Qt::Key_Delete:    // log out
        case Qt::Key_Backspace: // end the X session
        case Qt::Key_Tab:
        case Qt::Key_Escape:
        case Qt::Key_Left:      // workspaces
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return key >= Qt::Key_F1 && key <= Qt::Key_F12; // virtual terminals
        }
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return key == Qt::Key_U; // Unicode entry of the input method
    if (modifiers == Qt::AltModifier)
        return key == Qt::Key_Tab || key == Qt::Key_F2 || key == Qt::Key_F4 || key == Qt::Key_Space;
    return false;
}

QKeySequence Shortcuts::keySequence(QChar key, ShortcutModifiers modifiers)
{
    if (key.isNull())
        return {};
    const QKeyCombination mapped = combination(key, modifiers);
    if (!isReservedByDesktop(mapped))
        return QKeySequence(mapped);
    for (const Replacement &replacement : replacements()) {
        if (replacement.taken == mapped)
            return QKeySequence(replacement.freeDefault);
    }
    const QKeyCombination withAlt((mapped.keyboardModifiers() & ~Qt::MetaModifier) | Qt::AltModifier, mapped.key());
    if (!isReservedByDesktop(withAlt))
        return QKeySequence(withAlt);
    return {};
}

QKeySequence Shortcuts::quit()
{
    return keySequence(QLatin1Char('q'), ShortcutModifier::Command);
}

} // namespace Platform
