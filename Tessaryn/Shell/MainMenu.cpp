/*
 * Builds the menu bar from tables of command ids, each looked up in the window's WindowCommands,
 * while Format and Insert take their entries from the editor's action lists. The same tables and
 * id helpers feed itemIds(), which keeps the reported ids in step with the layout. Items are found
 * again through the object names of their actions. The end of the Window menu is different: its
 * entries are made anew from the registry whenever that menu is about to open.
 */
#include "Shell/MainMenu.h"

#include "Shell/FocusedValues.h"
#include "Shell/WindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <span>

namespace Tessaryn {
namespace {

// The translation context is spelled out here, so catalogues must file the titles under exactly
// this name.
QString menuTitle(const char *title)
{
    return QCoreApplication::translate("Tessaryn::MainMenu", title);
}

// The items of the fixed menus, in order; an empty id is a separator. The Format
// and Insert menus come from the editor's action tables.
constexpr const char *fileItems[] = {"file.newDraft", "file.newTab", "file.newWindow", "", "file.open", "file.quickOpen", "",
                                     "file.closeWindow", "file.closeTab", "", "file.save", "file.saveAs"};
// Kept apart from fileItems because the Revert To submenu goes in between.
constexpr const char *fileEndItems[] = {"file.quit"};
constexpr const char *editItems[] = {"edit.undo", "edit.redo", "", "edit.cut", "edit.copy", "edit.paste", "edit.selectAll", "",
                                     "edit.find", "edit.findNext", "edit.findPrevious", "edit.useSelectionForFind", "",
                                     "edit.settings"};
constexpr const char *viewItems[] = {"view.toggleSidebar", "view.revealInSidebar", "", "view.focusMode", "view.typewriterMode"};
constexpr const char *windowItems[] = {"window.back", "window.forward", "", "window.nextTab", "window.previousTab", "",
                                       "window.selectTab1", "window.selectTab2", "window.selectTab3", "window.selectTab4",
                                       "window.selectTab5", "window.selectTab6", "window.selectTab7", "window.selectTab8",
                                       "window.selectTab9", "", "window.splitRight", "window.splitDown", "",
                                       "window.focusNextSplit", "window.focusPreviousSplit"};
constexpr const char *helpItems[] = {"help.help", "help.reportIssue", "", "help.about", "help.checkForUpdates"};
// itemIds() walks this list, so a new fixed table has to be added here as well as in populate().
constexpr std::span<const char *const> fixedMenus[] = {fileItems, fileEndItems, editItems, viewItems, windowItems, helpItems};

// The prefixed id must match the one the window's commands use, since populate() looks the action
// up by it.
QString formatId(const Markloom::EditorAction &entry)
{
    return QStringLiteral("format.") + entry.id;
}

QString insertId(const Markloom::EditorAction &entry)
{
    return QStringLiteral("insert.") + entry.id;
}

// Adds the commands of the ids to the menu, in order, an empty id as a separator.
// An id the window has no command for is left out: Check for Updates comes from a
// hook that windows made without an updater lack. The menu tests check that every
// id of the layout is a command of a window made with all its hooks.
void addItems(QMenu *menu, const WindowCommands &commands, std::span<const char *const> items)
{
    for (const char *item : items) {
        // An empty string starts with its terminator, so this test picks out the separators.
        if (!*item)
            menu->addSeparator();
        else if (QAction *action = commands.action(QLatin1String(item)))
            menu->addAction(action);
    }
}

QMenu *addMenu(QMenuBar *bar, const QString &title, const char *id, const WindowCommands &commands,
               std::span<const char *const> items)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(id));
    addItems(menu, commands, items);
    return menu;
}

// The open editor windows after `listStart`, the active one checked; choosing one
// brings it forward.
void fillWindowList(QMenu *menu, QAction *listStart, const FocusedValuesRegistry &windows)
{
    // Clears the entries of the previous opening. The list is a copy, so deleting actions does not
    // disturb the loop, and a deleted action leaves its menu by itself. With a command found for
    // every id, the 21 window items take indexes 0 to 20, listStart is 21 and deletion begins at
    // 22.
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = actions.indexOf(listStart) + 1; i < actions.size(); ++i)
        delete actions[i];
    for (QWidget *window : windows.windows()) {
        if (!window->isVisible())
            continue; // closed
        QString title = window->windowTitle();
        // Qt keeps this placeholder for the modified mark in the raw title; a menu would show it
        // literally.
        title.remove(QStringLiteral("[*]"));
        QAction *entry = menu->addAction(title.isEmpty() ? QApplication::applicationDisplayName() : title);
        entry->setObjectName(QStringLiteral("window.list"));
        entry->setCheckable(true);
        entry->setChecked(window == windows.activeEditorWindow());
        // The window may be destroyed while its entry still exists, so the entry holds a guarded
        // pointer and then does nothing.
        const QPointer<QWidget> target(window);
        QObject::connect(entry, &QAction::triggered, entry, [target] {
            if (!target)
                return;
            // Raising alone does not bring a minimised window back.
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
    }
}

} // namespace

// Menus appear in the order they are added here. Nothing is cleared first, so a second call on the
// same bar would add every menu again.
void MainMenu::populate(QMenuBar *bar, WindowCommands &commands, FocusedValuesRegistry *windows)
{
    QMenu *file = addMenu(bar, menuTitle("&File"), "menu.file", commands, fileItems);
    // The window may supply no such submenu. The name goes on the submenu's action, because
    // action() compares the names of actions, not of menus.
    if (QMenu *revertTo = commands.makeRevertToMenu(file)) {
        revertTo->menuAction()->setObjectName(QStringLiteral("file.revertTo"));
        file->addMenu(revertTo);
    }
    file->addSeparator();
    addItems(file, commands, fileEndItems);

    addMenu(bar, menuTitle("&Edit"), "menu.edit", commands, editItems);
    addMenu(bar, menuTitle("&View"), "menu.view", commands, viewItems);

    QMenu *format = bar->addMenu(menuTitle("F&ormat"));
    format->setObjectName(QStringLiteral("menu.format"));
    for (const QList<Markloom::EditorAction> &section : WindowCommands::formatSections()) {
        // The menu is still empty at the first section, so separators come only between sections
        // and none leads the menu.
        if (!format->isEmpty())
            format->addSeparator();
        for (const Markloom::EditorAction &entry : section)
            format->addAction(commands.action(formatId(entry)));
    }
    QMenu *insert = bar->addMenu(menuTitle("&Insert"));
    insert->setObjectName(QStringLiteral("menu.insert"));
    for (const Markloom::EditorAction &entry : Markloom::EditorAction::inserts())
        insert->addAction(commands.action(insertId(entry)));

    QMenu *window = addMenu(bar, menuTitle("&Window"), "menu.window", commands, windowItems);
    QAction *listStart = window->addSeparator();
    if (windows) {
        // The menu can outlive the registry, so the pointer is guarded and checked at each
        // opening. With the menu as context, the connection ends with it.
        const QPointer<FocusedValuesRegistry> registry(windows);
        QObject::connect(window, &QMenu::aboutToShow, window, [window, listStart, registry] {
            if (registry)
                fillWindowList(window, listStart, *registry);
        });
    }

    addMenu(bar, menuTitle("&Help"), "menu.help", commands, helpItems);
}

QStringList MainMenu::itemIds()
{
    QStringList ids;
    for (std::span<const char *const> items : fixedMenus) {
        for (const char *item : items) {
            if (*item)
                ids << QLatin1String(item);
        }
    }
    for (const QList<Markloom::EditorAction> &section : WindowCommands::formatSections()) {
        for (const Markloom::EditorAction &entry : section)
            ids << formatId(entry);
    }
    for (const Markloom::EditorAction &entry : Markloom::EditorAction::inserts())
        ids << insertId(entry);
    return ids;
}

QAction *MainMenu::action(const QMenuBar *bar, const QString &id)
{
    if (!bar)
        return nullptr;
    // The search is recursive and so reaches submenus too. The first match wins, which matters for
    // the open windows' entries, as they all share the name "window.list".
    for (const QMenu *menu : bar->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == id)
                return action;
        }
    }
    return nullptr;
}

} // namespace Tessaryn
