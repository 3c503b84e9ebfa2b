#pragma once

#include "Panorel/Public/PanorelConfiguration.h"

#include <QList>

class QMenu;

namespace Panorel {

// Fills a menu with entries: a separator for each divider, an item for each entry with its
// symbol and the key its shortcut shows. Every item stays enabled; its action runs when
// the item is chosen.
void addMenuEntries(QMenu &menu, const QList<AddMenuEntry> &entries);

// A menu of the entries made for one opening: it deletes itself once closed (after the
// chosen item's action has run).
QMenu *makeEntriesMenu(const QList<AddMenuEntry> &entries, QWidget *parent);

} // namespace Panorel
