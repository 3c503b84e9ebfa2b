/*
 * Follows keyboard targets from one entry to the next, stopping at a non-entry, a null target or
 * itself.
 */
#include "UI/TabContent/KeyboardEntry.h"

namespace Tessaryn {

QWidget *KeyboardEntry::targetFor(QWidget *widget)
{
    while (const auto *entry = dynamic_cast<const KeyboardEntry *>(widget)) {
        QWidget *next = entry->keyboardTarget();
        if (!next || next == widget)
            break;
        widget = next;
    }
    return widget;
}

} // namespace Tessaryn
