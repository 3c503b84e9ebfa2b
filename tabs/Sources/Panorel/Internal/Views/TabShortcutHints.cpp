/*
 * Assigns the select-by-digit numbers to tabs and decides when their badges may show. The modifier
 * and its written form are both taken from the shortcut for digit 1, so they follow the shared
 * table together. For a key event, modifiersAfterKey corrects the reported state, which qualifies
 * can then compare with that modifier.
 */
#include "Panorel/Internal/Views/TabShortcutHints.h"

#include "Platform/Shortcuts.h"

#include <QKeySequence>

namespace Panorel {

std::optional<int> TabControlShortcutHintPolicy::shortcutDigit(int tabIndex, int tabCount)
{
    // Positions 1 to 8 are tried before the last-tab rule, so the last of eight tabs gets 8, not
    // 9. Of twelve tabs, index 11 gets 9 and indexes 8 to 10 get none.
    for (int digit = 1; digit <= 8; ++digit) {
        if (tabCount >= digit && tabIndex == digit - 1)
            return digit;
    }
    if (tabCount > 0 && tabIndex == tabCount - 1)
        return 9;
    return std::nullopt;
}

namespace TabShortcutHintRules {

namespace {

constexpr Qt::KeyboardModifiers heldModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

QKeySequence selectFirstTab()
{
    return Platform::Shortcuts::keySequence(QLatin1Char('1'), Platform::ShortcutModifier::Command);
}

} // namespace

Qt::KeyboardModifiers selectModifier()
{
    static const Qt::KeyboardModifiers modifier = selectFirstTab()[0].keyboardModifiers();
    return modifier;
}

QString modifierSymbol()
{
    QString text = selectFirstTab().toString(QKeySequence::NativeText);
    // Relies on the native text ending in the one-character key, which leaves the separator in
    // place.
    text.chop(1); // the digit
    return text;
}

Qt::KeyboardModifiers modifiersAfterKey(Qt::KeyboardModifiers reported, int key, bool pressed)
{
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (key) {
    case Qt::Key_Control:
        own = Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        own = Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        own = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        own = Qt::MetaModifier;
        break;
    default:
        break;
    }
    // Drops flags such as the keypad's, which would otherwise spoil the exact comparison in
    // isHintModifier.
    Qt::KeyboardModifiers result = reported & heldModifiers;
    // A platform may report the state from before the event. Ctrl pressed with nothing reported
    // yields Ctrl, and Ctrl released while still reported yields none.
    if (own != Qt::NoModifier)
        result.setFlag(own, pressed);
    return result;
}

bool isHintModifier(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & heldModifiers) == selectModifier();
}

bool qualifies(TabShortcutHintVisibility visibility, Qt::KeyboardModifiers modifiers, bool hostWindowIsActive,
               bool eventFromHostWindow)
{
    return visibility != TabShortcutHintVisibility::Hidden && isHintModifier(modifiers) && hostWindowIsActive &&
           eventFromHostWindow;
}

} // namespace TabShortcutHintRules

} // namespace Panorel
