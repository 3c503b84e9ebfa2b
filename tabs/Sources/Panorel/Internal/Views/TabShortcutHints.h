#pragma once

#include "Panorel/Public/PanorelConfiguration.h"

#include <QString>
#include <Qt>
#include <optional>

namespace Panorel {

// The digit that selects each tab: 1 to 8 for the first eight tabs, 9 for the last.
namespace TabControlShortcutHintPolicy {
// None for the ninth to the second-to-last of more than nine tabs, and for bad indexes.
std::optional<int> shortcutDigit(int tabIndex, int tabCount);
} // namespace TabControlShortcutHintPolicy

// When the digit badges show: while the modifier that selects tabs by digit is held alone
// in the window of the strip.
namespace TabShortcutHintRules {

// The modifier of the select-by-digit commands, from the shared shortcut table (Ctrl).
Qt::KeyboardModifiers selectModifier();
// How the badges write that modifier before the digit ("Ctrl+").
QString modifierSymbol();

// The modifiers held once a key event is through: a modifier key's own press or release is
// counted, whatever the platform reported with it. Caps Lock and Fn are not modifiers here.
Qt::KeyboardModifiers modifiersAfterKey(Qt::KeyboardModifiers reported, int key, bool pressed);
// Exactly the select modifier, with no other modifier held.
bool isHintModifier(Qt::KeyboardModifiers modifiers);
// Whether hints should show: not hidden by the setting, the modifier alone, the strip's
// window active, and the event (if any) from that window.
bool qualifies(TabShortcutHintVisibility visibility, Qt::KeyboardModifiers modifiers, bool hostWindowIsActive,
               bool eventFromHostWindow);

} // namespace TabShortcutHintRules

} // namespace Panorel
