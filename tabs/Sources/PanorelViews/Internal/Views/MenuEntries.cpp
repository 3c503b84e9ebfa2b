/*
 * Builds QMenu items from a list of AddMenuEntry values, either into a menu the caller owns or
 * into a new one that lives for a single opening.
 */
#include "PanorelViews/Internal/Views/MenuEntries.h"

#include "Panorel/Internal/Views/TabBarAddMenu.h"
#include "Platform/SymbolIcons.h"

#include <QMenu>

namespace Panorel {

void addMenuEntries(QMenu &menu, const QList<AddMenuEntry> &entries)
{
    for (const AddMenuEntry &entry : entries) {
        if (entry.kind == AddMenuEntry::Kind::Divider) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(entry.title);
        if (entry.systemImage)
            action->setIcon(Platform::SymbolIcons::icon(*entry.systemImage));
        // Shown beside the item; it acts only while the menu itself has the keyboard.
        action->setShortcut(TabBarAddMenu::keyEquivalent(entry.shortcut));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(entry.isEnabled);
        // The lambda holds its own copy of the callback, so the entries list may be gone when the
        // item is chosen. An empty callback does nothing.
        QObject::connect(action, &QAction::triggered, action, [run = entry.action] {
            if (run)
                run();
        });
    }
}

QMenu *makeEntriesMenu(const QList<AddMenuEntry> &entries, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    addMenuEntries(*menu, entries);
    // QMenu hides before it triggers the chosen action, so deleting it directly here would lose
    // that action.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    return menu;
}

} // namespace Panorel
