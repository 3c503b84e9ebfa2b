/*
 * Checks that a window's commands are enabled and act according to that window's own tab and
 * document, while the editor modes are shared by the windows. WindowCommands is given a function
 * that returns the current FocusedValues; the helpers here build one from a WorkspaceFixture and
 * pass on its changes of focused tab. The tests look up actions by id or by TabMenuCommand,
 * trigger them, and read the result from the fixture or from the action's state. Tests that need
 * no tab pass a function returning empty values.
 */
#include "ShellTests.h"

#include "Shell/TessarynCommands.h"
#include "Shell/WindowCommands.h"

#include "Core/Models/TabAddress.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"
#include "TestSupport/StandInOpener.h"

#include "WorkspaceFixture.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

using namespace Tessaryn;

namespace {

// One editor window's values: a fixture's tab manager and the focused tab's document
// and editor context, read afresh at each call as a window reads them.
FocusedValues valuesOf(Testing::WorkspaceFixture &fixture)
{
    // The pointers are borrowed from the fixture and keep nothing alive, so the result is for
    // immediate use and should not be stored across a change of tab.
    FocusedValues values;
    values.tabManager = fixture.manager.get();
    values.documentManager = fixture.state->focusedDocumentManager().get();
    values.webViewContext = fixture.state->focusedWebViewContext();
    return values;
}

// The commands of the fixture's window, told of its focused tab as a window tells them.
std::unique_ptr<WindowCommands> commandsOf(Testing::WorkspaceFixture &fixture, WindowCommands::Hooks hooks = {})
{
    // The function captures the fixture by reference, so the fixture has to outlive the commands.
    // The tests ensure this by declaring it first.
    auto commands = std::make_unique<WindowCommands>([&fixture] { return valuesOf(fixture); },
                                                     fixture.documents.settings, std::move(hooks));
    // Reports only a change of focused tab. A change inside the document, such as becoming
    // read-only, is not passed on here; the commands have to notice it themselves. The connection
    // ends when either side is destroyed.
    QObject::connect(fixture.manager.get(), &TabManager::focusedTabChanged, commands.get(),
                     &WindowCommands::focusedValuesChanged);
    return commands;
}

// An unknown id counts as not enabled, the same answer as for a disabled command; the warning is
// what tells the two apart in the log.
bool isEnabled(const WindowCommands &commands, const char *id)
{
    QAction *action = commands.action(QLatin1String(id));
    if (!action)
        qWarning("no command %s", id);
    return action && action->isEnabled();
}

} // namespace

void WindowCommandsTests::statesWithoutValues()
{
    Testing::DocumentFixture documents;
    int windows = 0;
    // There are no focused values and the hook reports no active window, so only the commands' own
    // handling of absence is under test.
    WindowCommands commands([] { return FocusedValues(); }, documents.settings, {.hasActiveWindow = [] { return false; }});
    QObject::connect(&commands, &WindowCommands::newWindowRequested, [&] { ++windows; });
    for (const char *disabled : {"file.closeWindow", "file.closeTab", "file.save", "file.saveAs", "edit.find",
                                 "edit.findNext", "edit.findPrevious", "edit.useSelectionForFind", "window.back",
                                 "window.forward", "edit.settings"})
        QVERIFY2(!isEnabled(commands, disabled), disabled);
    // These stay enabled with nothing to act on, which is why the loop after this one has to show
    // that triggering such commands is harmless.
    for (const char *enabled : {"file.newDraft", "file.newTab", "file.newWindow", "file.open", "file.quickOpen",
                                "view.toggleSidebar", "view.revealInSidebar", "view.toggleTrailingPanel",
                                "view.focusMode", "format.heading1",
                                "window.nextTab", "window.selectTab1", "window.splitRight"})
        QVERIFY2(isEnabled(commands, enabled), enabled);
    // Without a window these do nothing, and say nothing.
    for (const char *inert : {"file.newDraft", "file.newTab", "file.open", "file.quickOpen", "view.toggleSidebar",
                              "view.revealInSidebar", "view.toggleTrailingPanel",
                              "format.heading1", "window.nextTab", "window.splitDown"})
        commands.action(QLatin1String(inert))->trigger();
    commands.action(QStringLiteral("file.newWindow"))->trigger();
    // One request in total also proves that none of the ten commands triggered before asked for a
    // window.
    QCOMPARE(windows, 1);
}

// The states follow the window's tab and document as they change: no key press, no
// menu shown.
void WindowCommandsTests::statesFollowTheWindow()
{
    Testing::WorkspaceFixture fixture;
    const QString first = fixture.documents.write(QStringLiteral("first.md"), "# First\n");
    const QString second = fixture.documents.write(QStringLiteral("second.md"), "# Second\n");
    // The hook alone enables the settings command; without it the command is disabled, as
    // statesWithoutValues checks.
    const auto commands = commandsOf(fixture, {.hasSettings = true});
    QVERIFY(!isEnabled(*commands, "file.closeTab")); // no tab yet
    QVERIFY(isEnabled(*commands, "edit.settings"));

    const Panorel::TabID tab = fixture.addTab(QUrl::fromLocalFile(first));
    DocumentManager &document = fixture.document(tab);
    QVERIFY(isEnabled(*commands, "file.closeTab"));
    // Holds because no event loop has run since the tab was added, so the load cannot have
    // finished. Keep these two checks ahead of the wait below, which runs the loop.
    QVERIFY(!isEnabled(*commands, "edit.find")); // the document is still loading
    QVERIFY(!isEnabled(*commands, "file.save"));
    QTRY_VERIFY(document.hasDocument());
    QVERIFY(isEnabled(*commands, "edit.find"));
    QVERIFY(isEnabled(*commands, "file.save"));
    QVERIFY(isEnabled(*commands, "file.saveAs"));
    QVERIFY(!isEnabled(*commands, "window.back"));

    // Read-only takes away Save As along with Save, and both changes must show at once, without
    // returning to the event loop.
    document.setReadOnly(true);
    QVERIFY(!isEnabled(*commands, "file.save"));
    QVERIFY(!isEnabled(*commands, "file.saveAs"));
    document.setReadOnly(false);
    QVERIFY(isEnabled(*commands, "file.save"));

    // Following a file in the same tab gives it a history.
    fixture.manager->openFileInFocusedTab(QUrl::fromLocalFile(second));
    // The tab's history is now first, second, with the second shown: there is a way back and none
    // forward. Going back shows the first, and the two states swap.
    QVERIFY(isEnabled(*commands, "window.back"));
    QVERIFY(!isEnabled(*commands, "window.forward"));
    commands->action(QStringLiteral("window.back"))->trigger();
    QVERIFY(!isEnabled(*commands, "window.back"));
    QVERIFY(isEnabled(*commands, "window.forward"));
}

// Both windows exist at once and only the second one's commands are triggered, so anything that
// appears in the first was sent to the wrong window.
void WindowCommandsTests::commandsActOnTheirWindow()
{
    Testing::WorkspaceFixture one;
    Testing::WorkspaceFixture two;
    const auto first = commandsOf(one);
    const auto second = commandsOf(two);

    second->action(TabMenuCommand::newDraft)->trigger();
    second->action(TabMenuCommand::newDraft)->trigger();
    second->action(TabMenuCommand::newTab)->trigger();
    QVERIFY(one.active().allTabs().isEmpty());
    QStringList titles;
    for (const Panorel::Tab &tab : two.active().allTabs())
        titles << tab.title;
    QCOMPARE(titles, (QStringList{"Untitled", "Untitled", "New Tab"}));
    // The tab made last has the focus, so the close command below removes "New Tab" and leaves the
    // two drafts: three tabs become two.
    QCOMPARE(two.active().focusedTab()->url, std::optional<QUrl>(emptyTabURL()));

    second->action(QStringLiteral("file.closeTab"))->trigger();
    QCOMPARE(two.active().allTabs().size(), 2);
    second->action(TabMenuCommand::splitRight)->trigger();
    // The split adds a pane to the window that asked, going from one to two, while the other
    // window keeps its single pane.
    QCOMPARE(two.active().allPaneIds().size(), 2);
    QCOMPARE(one.active().allPaneIds().size(), 1);
}

// The sidebar and trailing panel commands act on the columns of the window that owns
// them, and on nothing once the window has taken its columns back.
void WindowCommandsTests::columnCommandsReachTheirWindowsColumns()
{
    // Records the calls instead of moving any columns, so both their order and their target can be
    // compared.
    struct Columns : WindowColumns {
        QStringList calls;
        void toggleSidebar() override { calls << QStringLiteral("sidebar"); }
        void revealInSidebar() override { calls << QStringLiteral("reveal"); }
        void toggleTrailingPanel() override { calls << QStringLiteral("trailing"); }
    };
    Testing::DocumentFixture documents;
    // Declared before the commands, which are given plain pointers to them, so that the columns
    // are destroyed last.
    Columns mine, other;
    WindowCommands commands([] { return FocusedValues(); }, documents.settings, {});
    WindowCommands others([] { return FocusedValues(); }, documents.settings, {});
    commands.setColumns(&mine);
    others.setColumns(&other);
    // The sidebar is toggled first and last, so the comparison also shows that a repeated trigger
    // arrives each time.
    for (const char *id : {"view.toggleSidebar", "view.toggleTrailingPanel", "view.revealInSidebar", "view.toggleSidebar"})
        commands.action(QLatin1String(id))->trigger();
    QCOMPARE(mine.calls, (QStringList{"sidebar", "trailing", "reveal", "sidebar"}));
    QVERIFY(other.calls.isEmpty());
    QCOMPARE(commands.action(QStringLiteral("view.toggleSidebar"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));

    // The command can still be triggered without columns but must reach nobody, so the count stays
    // at the four calls made before.
    commands.setColumns(nullptr);
    commands.action(QStringLiteral("view.toggleSidebar"))->trigger();
    QCOMPARE(mine.calls.size(), 4);
}

void WindowCommandsTests::editorModesAreSharedSettings()
{
    Testing::WorkspaceFixture one;
    Testing::WorkspaceFixture two;
    const auto first = commandsOf(one);
    const auto second = commandsOf(two);
    const auto checked = [](const WindowCommands &commands, const char *id) {
        return commands.action(QLatin1String(id))->isChecked();
    };
    // The modes belong to the whole process, not to a window. The test needs them off at the start
    // and switches them off again at the end, so that later tests find them unchanged.
    QVERIFY(!TessarynCommands::focusMode());
    first->action(QStringLiteral("view.focusMode"))->trigger();
    QVERIFY(TessarynCommands::focusMode());
    QVERIFY(checked(*first, "view.focusMode"));
    // The second window's action was never triggered; it shows the check mark only because it
    // follows the shared mode.
    QVERIFY(checked(*second, "view.focusMode"));
    second->action(QStringLiteral("view.typewriterMode"))->trigger();
    QVERIFY(TessarynCommands::typewriterMode());
    QVERIFY(checked(*first, "view.typewriterMode"));
    // Held in memory only: nothing is written to the user defaults.
    QVERIFY(!Platform::UserDefaults::standard().hasStoredValue(QStringLiteral("editor.focusMode")));
    // Each mode is switched off from the window that did not switch it on, so the sharing is shown
    // in both directions.
    second->action(QStringLiteral("view.focusMode"))->trigger();
    first->action(QStringLiteral("view.typewriterMode"))->trigger();
    QVERIFY(!TessarynCommands::focusMode());
    QVERIFY(!TessarynCommands::typewriterMode());
    QVERIFY(!checked(*first, "view.focusMode"));
    QVERIFY(!checked(*second, "view.typewriterMode"));
}

// Only the tab commands take the user's key equivalents, also when they change while
// the window is open.
void WindowCommandsTests::tabCommandsTakeTheUserKeyEquivalents()
{
    Testing::WorkspaceFixture fixture;
    AppSettings &settings = fixture.documents.settings;
    // Keyed by menu title. As the expectations below show, @ stands for Ctrl, ~ for Alt and $ for
    // Shift, so "@~e" becomes Ctrl+Alt+E. The value is set before the commands exist, which covers
    // the first reading; the later change covers the update.
    settings.setValue(AppSettings::keys().userKeyEquivalents, {{"Split Right", "@~e"}, {"Quick Open...", "@~q"}});
    const auto commands = commandsOf(fixture);
    const auto shortcut = [&](TabMenuCommand command) { return commands->action(command)->shortcut(); };
    QCOMPARE(shortcut(TabMenuCommand::splitRight), QKeySequence(QStringLiteral("Ctrl+Alt+E")));
    QCOMPARE(shortcut(TabMenuCommand::newDraft), QKeySequence(QStringLiteral("Ctrl+N")));
    // Quick Open has an entry in the setting too, but it is not a tab command and keeps its own
    // shortcut.
    QCOMPARE(commands->action(QStringLiteral("file.quickOpen"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // Replaces the whole map. Split Right no longer has an entry and must fall back to its
    // default, while New Draft moves from Ctrl+N to Ctrl+Shift+D.
    settings.setValue(AppSettings::keys().userKeyEquivalents, {{"New Draft", "@$d"}});
    QCOMPARE(shortcut(TabMenuCommand::newDraft), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    QCOMPARE(shortcut(TabMenuCommand::splitRight), TabMenuCommands::defaultShortcut(TabMenuCommand::splitRight).keySequence());
}

void WindowCommandsTests::addressesNoProgramOpensAreNamed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("Tessaryn Help") << "help.help" << TessarynCommands::helpURL();
    QTest::newRow("Report an Issue…") << "help.reportIssue" << TessarynCommands::reportIssueURL();
}

void WindowCommandsTests::addressesNoProgramOpensAreNamed()
{
    QFETCH(QString, command);
    QFETCH(QUrl, address);
    Testing::DocumentFixture documents;
    WindowCommands commands([] { return FocusedValues(); }, documents.settings, {});
    // No program on this desktop opens it: the opener says so once it ends.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    // The opener has to be in place before this, since the trigger is what hands it the address.
    commands.action(command)->trigger();
    QMessageBox *alert = nullptr;
    // The alert is not returned to the caller, so it is looked for among the top-level windows.
    // The macro evaluates the search again while running the event loop, which gives the opener
    // time to end and the alert time to appear.
    QTRY_VERIFY([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                alert = box;
        }
        return alert != nullptr;
    }());
    // Exactly one address, fully encoded and with its query, must have been handed over.
    QCOMPARE(opener.handed(), QStringList{address.toString(QUrl::FullyEncoded)});
    // Takes ownership of the alert, so it is deleted even if a check below returns early. A box
    // left visible could be found by the next row's search.
    const std::unique_ptr<QMessageBox> closed(alert);
    // The alert names the address in readable form and without its query, unlike the full one
    // given to the opener.
    QCOMPARE(alert->text(), QStringLiteral("Couldn’t open “%1”").arg(address.toDisplayString(QUrl::RemoveQuery)));
    QVERIFY(!alert->informativeText().isEmpty());
}
