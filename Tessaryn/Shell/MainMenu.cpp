#include "Shell/MainMenu.h"

#include "Shell/FocusedValues.h"
#include "Shell/WindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <initializer_list>

namespace Tessaryn {
namespace {

QString menuTitle(const char *title)
{
    return QCoreApplication::translate("Tessaryn::MainMenu", title);
}

// A menu of the bar with the commands of the ids, in order; an empty id is a separator,
// and an id the commands do not have is left out.
QMenu *addMenu(QMenuBar *bar, const QString &title, const char *id, const WindowCommands &commands,
               std::initializer_list<const char *> items)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(id));
    for (const char *item : items) {
        if (!*item)
            menu->addSeparator();
        else if (QAction *action = commands.action(QLatin1String(item)))
            menu->addAction(action);
    }
    return menu;
}

// The open editor windows after `listStart`, the active one checked; choosing one
// brings it forward.
void fillWindowList(QMenu *menu, QAction *listStart, const FocusedValuesRegistry &windows)
{
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = actions.indexOf(listStart) + 1; i < actions.size(); ++i)
        delete actions[i];
    for (QWidget *window : windows.windows()) {
        if (!window->isVisible())
            continue; // closed
        QString title = window->windowTitle();
        title.remove(QStringLiteral("[*]"));
        QAction *entry = menu->addAction(title.isEmpty() ? QApplication::applicationDisplayName() : title);
        entry->setObjectName(QStringLiteral("window.list"));
        entry->setCheckable(true);
        entry->setChecked(window == windows.activeEditorWindow());
        const QPointer<QWidget> target(window);
        QObject::connect(entry, &QAction::triggered, entry, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
    }
}

} // namespace

void MainMenu::populate(QMenuBar *bar, WindowCommands &commands, FocusedValuesRegistry *windows)
{
    QMenu *file = addMenu(bar, menuTitle("&File"), "menu.file", commands,
                          {"file.newDraft", "file.newTab", "file.newWindow", "", "file.open", "file.quickOpen", "",
                           "file.closeWindow", "file.closeTab", "", "file.save", "file.saveAs"});
    if (QMenu *revertTo = commands.makeRevertToMenu(file)) {
        revertTo->menuAction()->setObjectName(QStringLiteral("file.revertTo"));
        file->addMenu(revertTo);
    }
    file->addSeparator();
    file->addAction(commands.action(QStringLiteral("file.quit")));

    addMenu(bar, menuTitle("&Edit"), "menu.edit", commands,
            {"edit.undo", "edit.redo", "", "edit.cut", "edit.copy", "edit.paste", "edit.selectAll", "", "edit.find",
             "edit.findNext", "edit.findPrevious", "edit.useSelectionForFind", "", "edit.settings"});
    addMenu(bar, menuTitle("&View"), "menu.view", commands,
            {"view.toggleSidebar", "view.revealInSidebar", "", "view.focusMode", "view.typewriterMode"});

    QMenu *format = bar->addMenu(menuTitle("F&ormat"));
    format->setObjectName(QStringLiteral("menu.format"));
    for (const QList<Markloom::EditorAction> &section : WindowCommands::formatSections()) {
        if (!format->isEmpty())
            format->addSeparator();
        for (const Markloom::EditorAction &entry : section)
            format->addAction(commands.action(QStringLiteral("format.") + entry.id));
    }
    QMenu *insert = bar->addMenu(menuTitle("&Insert"));
    insert->setObjectName(QStringLiteral("menu.insert"));
    for (const Markloom::EditorAction &entry : Markloom::EditorAction::inserts())
        insert->addAction(commands.action(QStringLiteral("insert.") + entry.id));

    QMenu *window = addMenu(bar, menuTitle("&Window"), "menu.window", commands,
                            {"window.back", "window.forward", "", "window.nextTab", "window.previousTab", "",
                             "window.selectTab1", "window.selectTab2", "window.selectTab3", "window.selectTab4",
                             "window.selectTab5", "window.selectTab6", "window.selectTab7", "window.selectTab8",
                             "window.selectTab9", "", "window.splitRight", "window.splitDown", "",
                             "window.focusNextSplit", "window.focusPreviousSplit"});
    QAction *listStart = window->addSeparator();
    if (windows) {
        const QPointer<FocusedValuesRegistry> registry(windows);
        QObject::connect(window, &QMenu::aboutToShow, window, [window, listStart, registry] {
            if (registry)
                fillWindowList(window, listStart, *registry);
        });
    }

    addMenu(bar, menuTitle("&Help"), "menu.help", commands,
            {"help.help", "help.reportIssue", "", "help.about", "help.checkForUpdates"});
}

QAction *MainMenu::action(const QMenuBar *bar, const QString &id)
{
    if (!bar)
        return nullptr;
    for (const QMenu *menu : bar->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == id)
                return action;
        }
    }
    return nullptr;
}

} // namespace Tessaryn
