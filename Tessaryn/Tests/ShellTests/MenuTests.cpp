#include "ShellTests.h"

#include "Shell/FocusedValues.h"
#include "Shell/MainMenu.h"
#include "Shell/TessarynCommands.h"

#include "Core/Models/TabAddress.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"

#include "WorkspaceFixture.h"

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

QMenu *menu(const QMenuBar &bar, const char *id)
{
    return bar.findChild<QMenu *>(QLatin1String(id));
}

// One editor window: a fixture's tab manager and the focused tab's document and
// editor context, as the window publishes them.
FocusedValues valuesOf(Testing::WorkspaceFixture &fixture)
{
    FocusedValues values;
    values.tabManager = fixture.manager.get();
    values.documentManager = fixture.state->focusedDocumentManager().get();
    values.webViewContext = fixture.state->focusedWebViewContext();
    return values;
}

} // namespace

void MenuTests::menusAndShortcuts()
{
    FocusedValuesRegistry registry(false);
    MainMenu::Hooks hooks;
    hooks.makeRevertToMenu = [](QWidget *parent) { return new QMenu(QStringLiteral("Revert To"), parent); };
    hooks.makeCheckForUpdatesAction = [](QObject *parent) { return new QAction(QStringLiteral("Check for Updates…"), parent); };
    MainMenu menus(registry, hooks);
    QMenuBar bar;
    menus.populate(&bar);
    // The version submenu follows the save items; the update item follows About.
    const QList<QAction *> file = menu(bar, "menu.file")->actions();
    QCOMPARE(file.at(file.indexOf(item(bar, "file.saveAs")) + 1), item(bar, "file.revertTo"));
    QCOMPARE(menu(bar, "menu.help")->actions().last(), item(bar, "help.checkForUpdates"));
    QStringList titles;
    for (QAction *action : bar.actions())
        titles << action->text().remove(QLatin1Char('&'));
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Format", "Insert", "Window", "Help"}));

    // No two items share a key equivalent.
    QHash<QKeySequence, QString> owners;
    for (QAction *action : bar.findChildren<QAction *>()) {
        if (action->shortcut().isEmpty())
            continue;
        const QString owner = owners.value(action->shortcut());
        QVERIFY2(owner.isEmpty(), qPrintable(owner + " and " + action->objectName() + " share " + action->shortcut().toString()));
        owners.insert(action->shortcut(), action->objectName());
    }
    QCOMPARE(item(bar, "file.newTab")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(item(bar, "view.typewriterMode")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    QCOMPARE(item(bar, "file.closeTab")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    QCOMPARE(item(bar, "file.closeWindow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+W")));
    QCOMPARE(item(bar, "window.selectTab9")->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));
    QCOMPARE(item(bar, "edit.find")->text(), QStringLiteral("Find…"));
    QCOMPARE(item(bar, "file.quickOpen")->text(), QStringLiteral("Quick Open..."));
    for (const char *standard : {"edit.undo", "edit.cut", "edit.copy", "edit.paste", "edit.selectAll", "edit.settings",
                                 "help.about", "file.quit"})
        QVERIFY(item(bar, standard));
}

void MenuTests::formatAndInsertMenus()
{
    FocusedValuesRegistry registry(false);
    MainMenu menus(registry, {});
    QMenuBar bar;
    menus.populate(&bar);
    // Four sections of the formatting tables, separated only between sections.
    QList<int> sections{0};
    for (QAction *action : menu(bar, "menu.format")->actions()) {
        if (action->isSeparator())
            sections << 0;
        else
            ++sections.last();
    }
    QCOMPARE(sections, (QList<int>{4, 6, 3, 2}));
    QCOMPARE(item(bar, "format.codeBlock")->text(), QStringLiteral("Code Block"));
    QVERIFY(item(bar, "format.codeBlock")->shortcut().isEmpty());
    QCOMPARE(item(bar, "insert.insertCodeBlock")->text(), QStringLiteral("Code Block"));
    QCOMPARE(item(bar, "insert.insertCodeBlock")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    QCOMPARE(item(bar, "format.code")->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    QCOMPARE(item(bar, "insert.insertLink")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    QCOMPARE(item(bar, "insert.insertWikiLink")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K")));
    QCOMPARE(item(bar, "format.blockquote")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+B")));
    QCOMPARE(menu(bar, "menu.insert")->actions().size(), 6);
}

void MenuTests::enabledStatesWithoutWindow()
{
    FocusedValuesRegistry registry(false);
    int windows = 0;
    MainMenu menus(registry, {.newWindow = [&] { ++windows; }, .hasActiveWindow = [] { return false; }});
    QMenuBar bar;
    menus.populate(&bar);
    emit menu(bar, "menu.file")->aboutToShow();
    for (const char *disabled : {"file.closeWindow", "file.closeTab", "file.save", "file.saveAs", "edit.find",
                                 "edit.findNext", "edit.findPrevious", "edit.useSelectionForFind", "window.back",
                                 "window.forward", "edit.settings"})
        QVERIFY2(!item(bar, disabled)->isEnabled(), disabled);
    for (const char *enabled : {"file.newDraft", "file.newTab", "file.newWindow", "file.open", "file.quickOpen",
                                "view.toggleSidebar", "view.revealInSidebar", "view.focusMode", "format.heading1",
                                "window.nextTab", "window.selectTab1", "window.splitRight"})
        QVERIFY2(item(bar, enabled)->isEnabled(), enabled);
    // Without a window these do nothing, and say nothing.
    for (const char *inert : {"file.newDraft", "file.newTab", "file.open", "file.quickOpen", "view.toggleSidebar",
                              "format.heading1", "window.nextTab", "window.splitDown"})
        item(bar, inert)->trigger();
    item(bar, "file.newWindow")->trigger();
    QCOMPARE(windows, 1);
}

void MenuTests::enabledStatesFollowTheActiveWindow()
{
    Testing::WorkspaceFixture fixture;
    const QString first = fixture.documents.write(QStringLiteral("first.md"), "# First\n");
    const QString second = fixture.documents.write(QStringLiteral("second.md"), "# Second\n");
    FocusedValuesRegistry registry(false);
    MainMenu menus(registry, {.showSettings = [] {}});
    QMenuBar bar;
    menus.populate(&bar);
    QWidget window;
    registry.publish(&window, valuesOf(fixture));
    registry.setActiveWindow(&window);
    QVERIFY(!item(bar, "file.closeTab")->isEnabled()); // no tab yet
    QVERIFY(item(bar, "edit.settings")->isEnabled());

    const Panorel::TabID tab = fixture.addTab(QUrl::fromLocalFile(first));
    DocumentManager &document = fixture.document(tab);
    registry.publish(&window, valuesOf(fixture));
    QVERIFY(item(bar, "file.closeTab")->isEnabled());
    QVERIFY(!item(bar, "edit.find")->isEnabled()); // the document is still loading
    QVERIFY(!item(bar, "file.save")->isEnabled());
    QTRY_VERIFY(document.hasDocument());
    menus.refresh();
    QVERIFY(item(bar, "edit.find")->isEnabled());
    QVERIFY(item(bar, "file.save")->isEnabled());
    QVERIFY(item(bar, "file.saveAs")->isEnabled());
    QVERIFY(!item(bar, "window.back")->isEnabled());

    document.setReadOnly(true);
    emit menu(bar, "menu.file")->aboutToShow();
    QVERIFY(!item(bar, "file.save")->isEnabled());
    QVERIFY(!item(bar, "file.saveAs")->isEnabled());
    document.setReadOnly(false);

    // Following a file in the same tab gives it a history.
    fixture.manager->openFileInFocusedTab(QUrl::fromLocalFile(second));
    registry.publish(&window, valuesOf(fixture));
    QVERIFY(item(bar, "window.back")->isEnabled());
    QVERIFY(!item(bar, "window.forward")->isEnabled());
    item(bar, "window.back")->trigger();
    menus.refresh();
    QVERIFY(!item(bar, "window.back")->isEnabled());
    QVERIFY(item(bar, "window.forward")->isEnabled());

    // Another window (the settings window) becomes active: everything is absent.
    QWidget settings;
    registry.setActiveWindow(&settings);
    QVERIFY(!item(bar, "file.closeTab")->isEnabled());
    QVERIFY(!item(bar, "edit.find")->isEnabled());
}

void MenuTests::commandsActOnTheActiveWindow()
{
    Testing::WorkspaceFixture one;
    Testing::WorkspaceFixture two;
    FocusedValuesRegistry registry(false);
    MainMenu menus(registry, {});
    QMenuBar bar;
    menus.populate(&bar);
    QWidget first, second;
    registry.publish(&first, valuesOf(one));
    registry.publish(&second, valuesOf(two));
    registry.setActiveWindow(&second);

    item(bar, "file.newDraft")->trigger();
    item(bar, "file.newDraft")->trigger();
    item(bar, "file.newTab")->trigger();
    QVERIFY(one.active().allTabs().isEmpty());
    QStringList titles;
    for (const Panorel::Tab &tab : two.active().allTabs())
        titles << tab.title;
    QCOMPARE(titles, (QStringList{"Untitled", "Untitled", "New Tab"}));
    QCOMPARE(two.active().focusedTab()->url, std::optional<QUrl>(emptyTabURL()));

    registry.publish(&second, valuesOf(two));
    item(bar, "file.closeTab")->trigger();
    QCOMPARE(two.active().allTabs().size(), 2);
    item(bar, "window.splitRight")->trigger();
    QCOMPARE(two.active().allPaneIds().size(), 2);
    QCOMPARE(one.active().allPaneIds().size(), 1);
}

void MenuTests::editorModesAreSharedSettings()
{
    FocusedValuesRegistry registry(false);
    MainMenu menus(registry, {});
    QMenuBar first, second;
    menus.populate(&first);
    menus.populate(&second);
    QVERIFY(!TessarynCommands::focusMode());
    item(first, "view.focusMode")->trigger();
    QVERIFY(TessarynCommands::focusMode());
    QVERIFY(item(first, "view.focusMode")->isChecked());
    QVERIFY(item(second, "view.focusMode")->isChecked());
    item(second, "view.typewriterMode")->trigger();
    QVERIFY(TessarynCommands::typewriterMode());
    // Held in memory only: nothing is written to the user defaults.
    QVERIFY(!Platform::UserDefaults::standard().hasStoredValue(QStringLiteral("editor.focusMode")));
    item(second, "view.focusMode")->trigger();
    item(first, "view.typewriterMode")->trigger();
    QVERIFY(!TessarynCommands::focusMode());
    QVERIFY(!TessarynCommands::typewriterMode());
    QVERIFY(!item(first, "view.focusMode")->isChecked());
}

void MenuTests::reportIssueAddress()
{
    const QUrl url = TessarynCommands::reportIssueURL(QStringLiteral("1.2"), QStringLiteral("34"), QStringLiteral("Debian GNU/Linux 12"));
    QCOMPARE(url.path(), QStringLiteral("/new-topic"));
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], std::pair(QStringLiteral("category"), QStringLiteral("bug-reports")));
    QCOMPARE(items[1].first, QStringLiteral("body"));
    QCOMPARE(items[1].second.split(QLatin1Char('\n')),
             (QStringList{"**What I did:**", "", "**What I expected:**", "", "**What happened instead:**", "", "---",
                          QStringLiteral("Tessaryn 1.2 (34) \u00B7 Debian GNU/Linux 12")}));
}
