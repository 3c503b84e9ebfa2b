/*
 * Checks the window's menu bar against the commands it is filled from, and the address for
 * reporting an issue. A fixture makes the commands over test documents and fills a bar with them;
 * the tests then find items and menus by id and compare places, texts and shortcuts. Ids tie the
 * two sides together: the same string is an action's object name, its key in the layout and its
 * lookup name in the tests.
 */
#include "ShellTests.h"

#include "Shell/MainMenu.h"
#include "Shell/TessarynCommands.h"
#include "Shell/WindowCommands.h"

#include "DocumentTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrlQuery>

using namespace Tessaryn;

namespace {

QAction *item(const QMenuBar &bar, const char *id)
{
    QAction *action = MainMenu::action(&bar, QLatin1String(id));
    if (!action)
        qWarning("no menu item %s", id);
    return action;
}

// Searches the bar's children at any depth by object name, and gives null when no menu has the id.
QMenu *menu(const QMenuBar &bar, const char *id)
{
    return bar.findChild<QMenu *>(QLatin1String(id));
}

// A window's menu bar over commands with no window values.
struct MenuBar {
    explicit MenuBar(WindowCommands::Hooks hooks = {})
        : commands([] { return FocusedValues(); }, documents.settings, std::move(hooks))
    {
        // Filled in the constructor's body, when the commands and the bar both exist.
        MainMenu::populate(&bar, commands);
    }

    // The order of these members matters: the commands are built from the documents' settings, and
    // the bar, declared last, is destroyed before the commands it shows.
    Testing::DocumentFixture documents;
    WindowCommands commands;
    QMenuBar bar;
};

// Every item of the bar's menus and submenus.
QList<QAction *> allItems(const QMenuBar &bar)
{
    QList<QAction *> items;
    // The search is recursive and so reaches submenus by itself; the action that opens a submenu
    // is skipped below, as its items are collected from the submenu's own list.
    for (const QMenu *menu : bar.findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->menu())
                items << action;
        }
    }
    return items;
}

} // namespace

void MenuTests::menusAndShortcuts()
{
    WindowCommands::Hooks hooks;
    // Each hook hands its new object to the parent it is given, which then owns it.
    hooks.makeRevertToMenu = [](QWidget *parent) { return new QMenu(QStringLiteral("Revert To"), parent); };
    hooks.makeCheckForUpdatesAction = [](QObject *parent) { return new QAction(QStringLiteral("Check for Updates…"), parent); };
    const MenuBar menus(hooks);
    const QMenuBar &bar = menus.bar;
    // The version submenu follows the save items; the update item follows About.
    const QList<QAction *> file = menu(bar, "menu.file")->actions();
    QCOMPARE(file.at(file.indexOf(item(bar, "file.saveAs")) + 1), item(bar, "file.revertTo"));
    QCOMPARE(menu(bar, "menu.help")->actions().last(), item(bar, "help.checkForUpdates"));
    QStringList titles;
    // The ampersand marks the mnemonic letter and is no part of the title; it is removed from a
    // copy of the text.
    for (QAction *action : bar.actions())
        titles << action->text().remove(QLatin1Char('&'));
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Format", "Insert", "Window", "Help"}));

    // Every command of the window is in the bar, once, but the toolbar's export menu and
    // trailing panel toggle.
    QStringList placed = WindowCommands::exportMenuIds() << WindowCommands::trailingPanelToggleId(), commands;
    for (const QAction *action : allItems(bar))
        placed << action->objectName();
    for (const QAction *action : menus.commands.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        commands << action->objectName();
    // The bar and the command object list their actions in different orders, so both lists are
    // sorted. Sorting keeps duplicates, so a command placed twice still makes the lists differ.
    placed.sort();
    commands.sort();
    QCOMPARE(placed, commands);
    // … and every id the layout names is a command of the window, none dropped.
    for (const QString &id : MainMenu::itemIds())
        QVERIFY2(menus.commands.action(id), qPrintable(id + " is in the menu layout but is no command"));

    // No two items share a key equivalent.
    QHash<QKeySequence, QString> owners;
    for (QAction *action : allItems(bar)) {
        // Items without a shortcut would all share the empty key sequence and be reported as a
        // clash.
        if (action->shortcut().isEmpty())
            continue;
        // A key sequence not seen before gives an empty owner, which is what the check below
        // expects.
        const QString owner = owners.value(action->shortcut());
        QVERIFY2(owner.isEmpty(), qPrintable(owner + " and " + action->objectName() + " share " + action->shortcut().toString()));
        owners.insert(action->shortcut(), action->objectName());
    }
    QCOMPARE(item(bar, "file.newTab")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(item(bar, "view.typewriterMode")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    QCOMPARE(item(bar, "file.closeTab")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    QCOMPARE(item(bar, "file.closeWindow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+W")));
    QCOMPARE(item(bar, "window.selectTab9")->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));
    // Settings and Quit have keys on every desktop, also where the desktop names none for them.
    QCOMPARE(item(bar, "edit.settings")->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    QCOMPARE(item(bar, "file.quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Texts are compared exactly: this one ends in the single ellipsis character, the next in
    // three full stops.
    QCOMPARE(item(bar, "edit.find")->text(), QStringLiteral("Find…"));
    QCOMPARE(item(bar, "file.quickOpen")->text(), QStringLiteral("Quick Open..."));
    // When one of these is missing, the warning from the lookup tells which id it was.
    for (const char *standard : {"edit.undo", "edit.cut", "edit.copy", "edit.paste", "edit.selectAll", "edit.settings",
                                 "help.about", "file.quit"})
        QVERIFY(item(bar, standard));
}

void MenuTests::formatAndInsertMenus()
{
    const MenuBar menus;
    const QMenuBar &bar = menus.bar;
    // Four sections of the formatting tables, separated only between sections.
    QList<int> sections{0};
    // A separator opens a new count, so four items, a separator and six items give 4, 6. A
    // separator at either end, or two in a row, would show as a 0.
    for (QAction *action : menu(bar, "menu.format")->actions()) {
        if (action->isSeparator())
            sections << 0;
        else
            ++sections.last();
    }
    QCOMPARE(sections, (QList<int>{4, 6, 3, 2}));
    // Two items carry the same text and are told apart by id: the one that formats has no
    // shortcut, the one that inserts has its own.
    QCOMPARE(item(bar, "format.codeBlock")->text(), QStringLiteral("Code Block"));
    QVERIFY(item(bar, "format.codeBlock")->shortcut().isEmpty());
    QCOMPARE(item(bar, "insert.insertCodeBlock")->text(), QStringLiteral("Code Block"));
    QCOMPARE(item(bar, "insert.insertCodeBlock")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    QCOMPARE(item(bar, "format.code")->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    QCOMPARE(item(bar, "insert.insertLink")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    QCOMPARE(item(bar, "insert.insertWikiLink")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K")));
    QCOMPARE(item(bar, "format.blockquote")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+B")));
    // Counts the menu's actions, in which a separator would count too.
    QCOMPARE(menu(bar, "menu.insert")->actions().size(), 6);
}

void MenuTests::reportIssueAddress()
{
    const QUrl url = TessarynCommands::reportIssueURL(QStringLiteral("1.2"), QStringLiteral("34"), QStringLiteral("Debian GNU/Linux 12"));
    QCOMPARE(url.path(), QStringLiteral("/new-topic"));
    // Full decoding turns the escaped line breaks and the middle dot of the body back into plain
    // characters, so the lines can be compared as text.
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], std::pair(QStringLiteral("category"), QStringLiteral("bug-reports")));
    QCOMPARE(items[1].first, QStringLiteral("body"));
    // Each empty string is a blank line left under a heading for the answer. The last line joins
    // the three arguments: version 1.2, build 34 in brackets, then the system's name after the
    // dot.
    QCOMPARE(items[1].second.split(QLatin1Char('\n')),
             (QStringList{"**What I did:**", "", "**What I expected:**", "", "**What happened instead:**", "", "---",
                          QStringLiteral("Tessaryn 1.2 (34) \u00B7 Debian GNU/Linux 12")}));
}
