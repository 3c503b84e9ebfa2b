/*
 * Checks how a window's tabs follow the files behind them through opening, dropping, moving,
 * deleting and closing, and how each workspace keeps its own layout. The tests run on a
 * WorkspaceFixture, whose manager has a controller per workspace and whose state holds the
 * document and editor context of each tab. They call the manager or emit the controller's signals,
 * then read the outcome from the controllers, the state or the disk. Settings, queued answers and
 * plugin factories are put in place before the step that uses them. Saves, indexing and page
 * replies finish later, so those tests wait for them.
 */
#include "WorkspaceTests.h"

#include "WorkspaceFixture.h"

#include "Core/Editor/Media/MediaURL.h"
#include "Core/Models/TabAddress.h"
#include "Core/Workspace/TabContent.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;
using Panorel::DropZone;
using Panorel::PanorelDelegate;

namespace {

QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// A tab's editor page: keeps the scripts sent to it and counts the requests for
// keyboard focus.
class EditorPage : public Markloom::ScriptHost {
public:
    // The completion is dropped without being called, so a test must not wait for the result of a
    // script.
    void evaluate(const QString &script, Completion) override { scripts << script; }
    // Stays false even after takeKeyboardFocus, which leaves its trace in the counter alone.
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override { ++focusRequests; }

    QStringList scripts;
    int focusRequests = 0;
};

// Delivers a message as if the page had posted it, with type and payload wrapped in one map under
// the "tessaryn" handler. Since it also processes pending events, a test can check the effects of
// simple handlers right after it returns.
void post(Markloom::WebViewContext &context, const QString &type, const QVariantMap &payload = {})
{
    context.bridge()->receiveMessage(QStringLiteral("tessaryn"),
                                     QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}});
    QCoreApplication::processEvents(); // the bridge runs each handler as its own job
}

} // namespace

void TabManagerTests::openFileNavigatesOrOpensBesideAPinnedTab()
{
    WorkspaceFixture f;
    const auto pinned = f.addTab(fileURL("/w/pinned.md"), true);
    const auto pane = *f.active().focusedPaneId();
    // The focused tab is pinned and must keep its file, so a.md gets a tab of its own and the pane
    // goes from one tab to two.
    f.manager->openFileInFocusedTab(fileURL("/w/a.md"));
    QCOMPARE(f.active().url(pinned), fileURL("/w/pinned.md"));
    QCOMPARE(f.urls(pane).size(), 2);
    QCOMPARE(f.active().focusedTab()->url, fileURL("/w/a.md"));
    // An unpinned selected tab is navigated in place.
    f.manager->openFileInFocusedTab(fileURL("/w/b.md"));
    QCOMPARE(f.urls(pane).size(), 2);
    QCOMPARE(f.active().focusedTab()->url, fileURL("/w/b.md"));
    // The list holds what was opened through the manager, in that order; pinned.md, added by the
    // fixture, is not in it.
    QCOMPARE(f.bookmarked, (QList<QUrl>{fileURL("/w/a.md"), fileURL("/w/b.md")}));
    // Every tab got its editor context and document.
    for (const auto &tab : f.active().allTabs())
        QVERIFY(f.state->documentManager(tab.id));
}

void TabManagerTests::fileDropsPerZone_data()
{
    QTest::addColumn<int>("zone");
    // QFETCH needs the exact column type, hence qint64 here and the cast of the plain 1 below.
    // noDropIndex leaves the position to the engine.
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("panes");
    // Tells on which side of the old pane the new one is expected: first for a left drop, last for
    // right and bottom. It has no meaning for the centre rows, which keep one pane.
    QTest::addColumn<bool>("newPaneFirst");
    QTest::newRow("centre at 1") << int(DropZone::Center) << qint64(1) << 1 << false;
    QTest::newRow("centre, engine position") << int(DropZone::Center) << PanorelDelegate::noDropIndex << 1 << false;
    QTest::newRow("right edge") << int(DropZone::Right) << PanorelDelegate::noDropIndex << 2 << false;
    QTest::newRow("left edge") << int(DropZone::Left) << PanorelDelegate::noDropIndex << 2 << true;
    QTest::newRow("bottom edge") << int(DropZone::Bottom) << PanorelDelegate::noDropIndex << 2 << false;
}

void TabManagerTests::fileDropsPerZone()
{
    QFETCH(int, zone);
    QFETCH(qint64, index);
    QFETCH(int, panes);
    QFETCH(bool, newPaneFirst);
    WorkspaceFixture f;
    f.addTab(fileURL("/w/one.md"));
    f.addTab(fileURL("/w/two.md"));
    const auto pane = *f.active().focusedPaneId();
    const QList<QUrl> dropped{fileURL("/w/x.md"), fileURL("/w/y.md"), fileURL("/w/z.md")};
    // The spy must exist before the drop, as it records just the signals sent after it was made.
    QSignalSpy keyboardSent(f.manager.get(), &TabManager::activeTabFocusRequested);
    Q_EMIT f.active().fileURLsDropped(dropped, pane, DropZone(zone), index);
    // The drop took the user to what it opened: the keyboard goes there.
    QCOMPARE(keyboardSent.count(), 1);

    const auto paneIds = f.active().allPaneIds();
    QCOMPARE(paneIds.size(), panes);
    if (panes == 1) {
        const QList<QUrl> urls = f.urls(pane);
        // Two tabs were there and three were dropped, which makes five in the same pane.
        QCOMPARE(urls.size(), 5);
        // Dropped at 1, the files take places 1 to 3 in the order given, between one.md and
        // two.md. Where the engine picks the place, the count alone is checked.
        if (index == 1)
            QCOMPARE(urls.mid(1, 3), dropped);
    } else {
        // The panes are listed in layout order, so the new one is found by its place. It holds
        // exactly the dropped files, and the old pane keeps its two tabs.
        const auto newPane = newPaneFirst ? paneIds.first() : paneIds.last();
        QVERIFY(!(newPane == pane));
        QCOMPARE(f.urls(newPane), dropped);
        QCOMPARE(f.urls(pane).size(), 2);
    }
    QCOMPARE(f.bookmarked.size(), 3);
    // A drop without files opens nothing, at an edge as well as in the centre: the total stays at
    // 2 + 3 = 5.
    Q_EMIT f.active().fileURLsDropped({}, pane, DropZone(zone), index);
    QCOMPARE(f.active().allTabs().size(), 5);
}

void TabManagerTests::droppedFolderOpensInTheViewer_data()
{
    QTest::addColumn<int>("zone");
    QTest::newRow("centre") << int(DropZone::Center);
    QTest::newRow("right edge") << int(DropZone::Right);
}

// A file manager hands a dropped folder over without the trailing "/": the folder's tab
// still shows the folder, and a dropped file beside it still opens in an editor.
void TabManagerTests::droppedFolderOpensInTheViewer()
{
    QFETCH(int, zone);
    QTemporaryDir disk;
    // The folder has to exist on disk: its dropped path lacks the trailing "/", so the address by
    // itself does not show that it is a folder.
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = disk.filePath(QStringLiteral("note.md"));
    WorkspaceFixture f;
    f.addTab(fileURL("/w/one.md"));
    const auto pane = *f.active().focusedPaneId();
    Q_EMIT f.active().fileURLsDropped({fileURL(folder), fileURL(file)}, pane, DropZone(zone),
                                      PanorelDelegate::noDropIndex);

    // Collects the kind of view for each tab's address over all panes, since the edge row puts the
    // dropped tabs in a new one.
    QMap<QUrl, TabContentKind> shown;
    for (const auto &tab : f.active().allTabs())
        shown.insert(*tab.url, tabContentFor(*tab.url).kind);
    QCOMPARE(shown.size(), 3);
    // The key has the trailing "/", so this also checks that the tab's address gained it. The
    // fallback passed to value() is the wrong kind on purpose: a missing address then fails here
    // instead of passing unnoticed.
    QCOMPARE(shown.value(fileURL(folder + u'/'), TabContentKind::editor), TabContentKind::preview);
    QCOMPARE(shown.value(fileURL(file), TabContentKind::preview), TabContentKind::editor);
}

void TabManagerTests::movesRewriteAndDeletionsCloseTabs()
{
    WorkspaceFixture f;
    const auto inside = f.addTab(fileURL("/w/dir/a.md"));
    const auto other = f.addTab(fileURL("/w/b.md"));
    // The fragment is set separately because fromLocalFile would take a "#" in the path as part of
    // the file name.
    QUrl partOfOther = fileURL("/w/b.md");
    partOfOther.setFragment(QStringLiteral("part"));
    const auto atHeading = f.addTab(partOfOther);
    // The next tab goes into the second workspace, which leaves the first one in the background.
    // Moves and deletions have to reach the tabs of both.
    f.manager->selectSpace(f.spaceB);
    const auto elsewhere = f.addTab(fileURL("/w/dir/c.md"));

    // The folder part of the path is replaced and the rest kept: /w/dir/a.md becomes
    // /w/moved/a.md. The file /w/b.md lies outside the folder and stays as it is.
    f.manager->applyFileMove(Zorvel::FileMoveEvent::movedDir("/w/dir", "/w/moved"));
    QCOMPARE(f.manager->controller(f.spaceA).url(inside), fileURL("/w/moved/a.md"));
    QCOMPARE(f.manager->controller(f.spaceA).tab(inside)->title, QStringLiteral("a.md"));
    QCOMPARE(f.manager->controller(f.spaceB).url(elsewhere), fileURL("/w/moved/c.md"));
    QCOMPARE(f.manager->controller(f.spaceA).url(other), fileURL("/w/b.md"));

    f.manager->applyFileMove(Zorvel::FileMoveEvent::moved("/w/b.md", "/w/renamed.md"));
    QCOMPARE(f.manager->controller(f.spaceA).url(other), fileURL("/w/renamed.md"));
    // A tab at a heading of the file follows it to the same heading, with its new name.
    QUrl partOfRenamed = fileURL("/w/renamed.md");
    partOfRenamed.setFragment(QStringLiteral("part"));
    QCOMPARE(f.manager->controller(f.spaceA).url(atHeading), partOfRenamed);
    QCOMPARE(f.manager->controller(f.spaceA).tab(atHeading)->title, QStringLiteral("renamed.md"));
    // A new extension brings the icon of its kind.
    f.manager->applyFileMove(Zorvel::FileMoveEvent::moved("/w/renamed.md", "/w/renamed.txt"));
    QCOMPARE(f.manager->controller(f.spaceA).tab(other)->icon, std::optional<QString>(QStringLiteral("doc.text")));
    QCOMPARE(f.manager->controller(f.spaceA).tab(atHeading)->title, QStringLiteral("renamed.txt"));

    // The tabs followed the earlier move, so the deletion has to name the new folder. It closes
    // them in both workspaces and lets go of their documents, while the renamed file's tab stays
    // open.
    f.manager->applyFileDelete(Zorvel::FileDeleteEvent::deletedDir("/w/moved"));
    QVERIFY(!f.manager->controller(f.spaceA).contains(inside));
    QVERIFY(!f.manager->controller(f.spaceB).contains(elsewhere));
    QVERIFY(f.manager->controller(f.spaceA).contains(other));
    QVERIFY(!f.state->documentManager(inside));
}

void TabManagerTests::deletionNeverClosesATabOverTextItsFileLacks()
{
    WorkspaceFixture f;
    // With auto-save on, a close that settled the document first would write edited.md back to
    // disk; the last check of this test would notice that.
    f.documents.defaults.set(QStringLiteral("autoSaveEnabled"), true);
    QMap<QString, Panorel::TabID> tabs;
    for (const QString &name : {QStringLiteral("edited.md"), QStringLiteral("clean.md"), QStringLiteral("back.md")}) {
        const QString path = f.documents.write(name, "old");
        tabs.insert(name, f.addTab(fileURL(path)));
        // Opening loads "old" into the document, which gives the edit below something to differ
        // from and leaves the other two documents unmodified.
        QVERIFY(f.documents.open(f.document(tabs.value(name)), path));
    }
    f.page(tabs.value("edited.md")).type(f.document(tabs.value("edited.md")), QStringLiteral("unsaved"));
    // All three are deleted; back.md is saved again before the file index reports it.
    for (const QString &name : tabs.keys())
        QVERIFY(QFile::remove(f.documents.path(name)));
    f.documents.write(QStringLiteral("back.md"), "saved since");

    for (const QString &name : tabs.keys())
        f.manager->applyFileDelete(Zorvel::FileDeleteEvent::deleted(f.documents.path(name)));
    QTest::qWait(100); // a tab with unsaved changes would be settled (saved) first, then closed
    // edited.md keeps its tab because the page holds text that is on no disk, and back.md because
    // its file exists again. Just clean.md has nothing left to show or lose.
    QCOMPARE(f.active().url(tabs.value("edited.md")), fileURL(f.documents.path(QStringLiteral("edited.md"))));
    QCOMPARE(f.active().url(tabs.value("back.md")), fileURL(f.documents.path(QStringLiteral("back.md"))));
    QVERIFY(!f.active().contains(tabs.value("clean.md")));
    QCOMPARE(f.page(tabs.value("edited.md")).text, QStringLiteral("unsaved"));
    QVERIFY(!QFile::exists(f.documents.path(QStringLiteral("edited.md")))); // nothing was saved in passing
}

void TabManagerTests::closeWaitsForTheUsersAnswer()
{
    WorkspaceFixture f;
    // With auto-save off, the modified document has to ask the user instead of saving on its own.
    f.documents.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    const QString path = f.documents.write(QStringLiteral("n.md"), "old");
    const auto id = f.addTab(fileURL(path));
    DocumentManager &document = f.document(id);
    QVERIFY(f.documents.open(document, path));
    f.page(id).type(document, QStringLiteral("edited"));
    QVERIFY(document.isModified());

    // The answers are used up in order: the first settle call gets cancel and reports false, the
    // second gets dontSave and reports true.
    f.documents.prompter.saveAnswers = {DocumentPrompter::SaveAnswer::cancel, DocumentPrompter::SaveAnswer::dontSave};
    const auto tab = *f.active().tab(id);
    const auto pane = *f.active().focusedPaneId();
    // A modified document refuses to unmount at once. The question is left to the settle call,
    // which reports its answer through a callback because the user may take a while.
    QVERIFY(!f.manager->splitTabBarShouldUnmountTab(&f.active(), pane, tab));

    // Empty means no answer yet, which a plain bool could not tell from a refusal.
    std::optional<bool> settled;
    f.manager->splitTabBarSettleTab(&f.active(), tab, [&](bool answer) { settled = answer; });
    QVERIFY(QTest::qWaitFor([&] { return settled.has_value(); }));
    QCOMPARE(*settled, false);
    QVERIFY(f.active().contains(id));

    // Without the reset the next wait would end at once on the old answer.
    settled.reset();
    f.manager->splitTabBarSettleTab(&f.active(), tab, [&](bool answer) { settled = answer; });
    QVERIFY(QTest::qWaitFor([&] { return settled.has_value(); }));
    QCOMPARE(*settled, true);
    // The cancelled attempt was not remembered: the user was asked again. Choosing not to save
    // lets the tab close and leaves "old" in the file.
    QCOMPARE(f.documents.prompter.asked.size(), 2);
    QCOMPARE(DocumentFixture::read(path), QByteArray("old"));

    // A document without unsaved changes is made read-only as it unmounts.
    WorkspaceFixture g;
    const auto clean = g.addTab(fileURL("/w/clean.md"));
    Q_EMIT g.active().tabAboutToUnmount(*g.active().tab(clean), *g.active().focusedPaneId());
    QVERIFY(g.document(clean).isReadOnly());
}

void TabManagerTests::closeTimeSaveFinishesBeforeTheContextIsReleased()
{
    WorkspaceFixture f;
    // Auto-save lets the closing document save without a question, which is what dropping a
    // workspace relies on here.
    f.documents.defaults.set(QStringLiteral("autoSaveEnabled"), true);
    const QString path = f.documents.write(QStringLiteral("keep.md"), "old");
    const auto id = f.addTab(fileURL(path));
    // This tab has no edits, so its context can be released at once, in contrast to the one still
    // saving.
    f.addTab(fileURL("/w/other.md"));
    DocumentManager &document = f.document(id);
    QVERIFY(f.documents.open(document, path));
    FakePage &page = f.page(id);
    page.type(document, QStringLiteral("unsaved words"));
    // The page now holds back its text when asked for it, which keeps the save unfinished until
    // answerPendingPulls.
    page.deferPulls = true;

    // Dropping the workspace closes its tabs without asking; their documents save first.
    QSignalSpy released(f.state.get(), &WorkspaceState::contextReleased);
    // Another workspace is brought to the front before the first one is dropped.
    f.manager->selectSpace(f.spaceB);
    f.manager->dropSpace(f.spaceA);
    QVERIFY(!f.state->documentManager(id));
    // The state no longer hands out the document, yet its context is kept as retiring. Released
    // now, it would take the page away before the save has fetched the text.
    QCOMPARE(f.state->retiringContextCount(), 1);
    QCOMPARE(released.count(), 1); // the other tab had nothing to save
    // Cleared so that the next count of one can belong to keep.md alone.
    released.clear();

    page.answerPendingPulls();
    QVERIFY(QTest::qWaitFor([&] { return released.count() == 1; }));
    QCOMPARE(released.first().first().value<Panorel::TabID>(), id);
    QCOMPARE(f.state->retiringContextCount(), 0);
    // The text on disk shows that the release came after a completed save, not in place of one.
    QCOMPARE(DocumentFixture::read(path), QByteArray("unsaved words"));
}

void TabManagerTests::workspacesKeepTheirControllers()
{
    WorkspaceFixture f;
    // Called for its effect: it gives the first workspace its controller, which a mere lookup
    // would not do.
    f.active();
    const auto tab = f.addTab(fileURL("/w/a.md"));
    f.manager->selectSpace(f.spaceB);
    f.manager->selectSpace(f.spaceA);
    // The order goes from least to most recently shown. The first workspace was selected again
    // after the second, so it comes last.
    QCOMPARE(f.manager->residentSpaceIDs(), (QList<QUuid>{f.spaceB, f.spaceA}));
    QVERIFY(f.manager->controller(f.spaceA).isInteractive());
    QVERIFY(!f.manager->controller(f.spaceB).isInteractive());

    // The tabs are stored per (window, workspace) and come back in a new window state.
    WorkspaceFixture reopened;
    // The fixture's own manager is released before another is built on the same state. The new one
    // is given the sessions, window and workspace ids of the first fixture, because the stored
    // layout is found by window and workspace.
    reopened.manager.reset();
    reopened.sessions = f.sessions;
    reopened.manager = std::make_unique<TabManager>(reopened.state, f.spaceA, f.sessions, f.window,
                                                    TabManager::Dependencies{{}, false});
    QVERIFY(reopened.manager->controller(f.spaceA).contains(tab));
    QVERIFY(reopened.state->documentManager(tab));

    // Dropping a workspace, unlike switching away from it, removes its controller and the
    // documents of its tabs.
    f.manager->dropSpace(f.spaceA);
    QCOMPARE(f.manager->residentSpaceIDs(), QList<QUuid>{f.spaceB});
    QVERIFY(!f.state->documentManager(tab));
}

void TabManagerTests::configurationDiffersFromTheDefaultsOnlyWhereTheWindowNeeds()
{
    using Configuration = Panorel::PanorelConfiguration;
    WorkspaceFixture f;
    Configuration::Appearance::ChromeColors colours;
    colours.backgroundHex = QStringLiteral("#102030");
    // Set before the controller is first asked for, so that the configuration read next already
    // has the colours.
    f.manager->setChromeColors(colours);
    const Configuration configuration = f.active().configuration();
    const Configuration engine = Configuration::defaultConfiguration();

    // What the window sets: empty panes get a "New Tab", every tab stays alive and mounts
    // on first show, titles follow the setting, the first pane starts empty.
    const Panorel::Tab placeholder = configuration.placeholderTab();
    QCOMPARE(placeholder.title, QStringLiteral("New Tab"));
    QCOMPARE(placeholder.icon, QStringLiteral("doc"));
    QCOMPARE(placeholder.url, std::optional<QUrl>(emptyTabURL()));
    QCOMPARE(configuration.contentViewLifecycle, Panorel::ContentViewLifecycle::KeepAllAlive);
    QVERIFY(configuration.lazyTabMounting);
    QVERIFY(configuration.hiddenTitleExtensions().isEmpty());
    // hiddenTitleExtensions looks the setting up when called: the same configuration object gave
    // an empty set before this line and gives both Markdown extensions after it.
    f.documents.defaults.set(QStringLiteral("hideMarkdownExtensions"), true);
    QCOMPARE(configuration.hiddenTitleExtensions(), (QSet<QString>{QStringLiteral("md"), QStringLiteral("markdown")}));
    QVERIFY(!configuration.initialTab);
    // Starts from the engine's default look and changes three values. The comparison covers the
    // whole appearance, so a further difference would fail too.
    Configuration::Appearance appearance = Configuration::Appearance::defaultAppearance();
    appearance.autoHideTabBar = true;
    appearance.showTabIcon = false;
    appearance.chromeColors = colours;
    QVERIFY(configuration.appearance == appearance);

    // Everything else is the engine's.
    QCOMPARE(configuration.allowSplits, engine.allowSplits);
    QCOMPARE(configuration.allowCloseTabs, engine.allowCloseTabs);
    QCOMPARE(configuration.allowCloseLastPane, engine.allowCloseLastPane);
    QCOMPARE(configuration.allowTabReordering, engine.allowTabReordering);
    QCOMPARE(configuration.allowCrossPaneTabMove, engine.allowCrossPaneTabMove);
    QCOMPARE(configuration.autoCloseEmptyPanes, engine.autoCloseEmptyPanes);
    QCOMPARE(configuration.inactiveTabHiding, engine.inactiveTabHiding);
    QCOMPARE(configuration.newTabPosition, engine.newTabPosition);
    QCOMPARE(configuration.persistsHistory, engine.persistsHistory);
    QVERIFY(configuration.historyEligible(emptyTabURL()));
}

void TabManagerTests::lookupsDoNotBuildControllers()
{
    // Nothing here may call f.active() or f.addTab() before the checks at the end, since either
    // would give the workspace a controller.
    WorkspaceFixture f;
    // Questions about a workspace the window has not shown yet answer "none" and leave
    // it without a controller, a stored layout or a place among the resident ones.
    QVERIFY(!f.manager->isActiveTab(Panorel::TabID()));
    QVERIFY(!f.manager->focusedTabTitle());
    QVERIFY(!f.manager->activeFocusedTabURL());
    QVERIFY(!f.state->focusedTabID());
    // Without a focused tab to name, the window title falls back to the application's name.
    QCOMPARE(f.state->windowTitle(), QStringLiteral("Tessaryn"));
    // Not a question but a request, and still it must not build a controller when there is no tab
    // to focus.
    f.manager->focusActiveTab();
    QVERIFY(!f.manager->existingController(f.spaceA));
    QVERIFY(f.manager->residentSpaceIDs().isEmpty());
    QVERIFY(!f.sessions->layout(f.window, f.spaceA));
}

void TabManagerTests::titlesAndIcons_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("empty") << emptyTabURL() << "New Tab" << "doc";
    // A draft has no file name to show. The test turns a missing title into an empty string, so ""
    // in this column covers both.
    QTest::newRow("draft") << draftTabURL() << "" << "doc";
    // The extension is matched whatever its case, while the title keeps the name as written.
    QTest::newRow("markdown upper") << fileURL("/w/Notes.MD") << "Notes.MD" << "doc.richtext";
    QTest::newRow("yaml") << fileURL("/w/c.yaml") << "c.yaml" << "gearshape";
    QTest::newRow("text") << fileURL("/w/t.txt") << "t.txt" << "doc.text";
    // Despite its similar extension, mdx gets the plain text icon and not the Markdown one.
    QTest::newRow("mdx") << fileURL("/w/t.mdx") << "t.mdx" << "doc.text";
    // QUrl::fileName is empty for a path ending in "/", so the title has to come from the folder's
    // own name.
    QTest::newRow("folder") << fileURL("/w/folder/") << "folder" << "doc.text";
}

void TabManagerTests::titlesAndIcons()
{
    QFETCH(QUrl, url);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QCOMPARE(TabManager::title(url).value_or(QString()), title);
    QCOMPARE(TabManager::iconForURL(url), icon);
}

void TabManagerTests::folderTabIsNamedByTheFolder()
{
    WorkspaceFixture f;
    // The same folder name must reach the tab itself and the manager's answer for the focused tab.
    f.manager->openFileInFocusedTab(fileURL("/w/folder/"));
    QCOMPARE(f.active().focusedTab()->title, QStringLiteral("folder"));
    QCOMPARE(f.manager->focusedTabTitle(), QStringLiteral("folder"));
}

void TabManagerTests::followedLinkOpensPerSetting_data()
{
    QTest::addColumn<QVariant>("stored");   // invalid: nothing stored
    QTest::addColumn<int>("tabs");
    QTest::newRow("unset opens a new tab") << QVariant() << 2;
    QTest::newRow("on") << QVariant(true) << 2;
    QTest::newRow("off navigates the focused tab") << QVariant(false) << 1;
}

void TabManagerTests::followedLinkOpensPerSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, tabs);
    WorkspaceFixture f;
    f.documents.defaults.set(QStringLiteral("openLinksInNewTab"), stored);
    std::function<void(const QUrl &)> openInApp;
    // The factory has to be in place before the tab is added, because the tab's plugins are made
    // along with it. It keeps the openInApp callback and returns an empty pointer, as the test
    // needs the inputs and no plugin.
    f.state->plugins().setFactory(TabPluginCatalogue::Slot::contextMenu, [&](const TabPluginInputs &inputs, Markloom::WebViewContext &) {
        openInApp = inputs.openInApp;
        return std::shared_ptr<Markloom::BridgePlugin>();
    });
    f.addTab(fileURL("/w/a.md"));
    const auto pane = *f.active().focusedPaneId();
    QVERIFY(openInApp);
    // Calls what a followed link would call. A new tab makes two in the pane, navigation in place
    // leaves one, and b.md ends up focused either way.
    openInApp(fileURL("/w/b.md"));
    QCOMPARE(f.urls(pane).size(), tabs);
    QCOMPARE(f.active().focusedTab()->url, fileURL("/w/b.md"));
}

void TabManagerTests::aReadyPageNeverTakesTheKeyboardByItself()
{
    WorkspaceFixture f;
    const auto first = f.addTab(fileURL("/w/a.md"));
    const auto second = f.addTab(fileURL("/w/b.md"));
    EditorPage firstPage;
    EditorPage secondPage;
    Markloom::WebViewContext &firstEditor = *f.state->webViewContext(first);
    Markloom::WebViewContext &secondEditor = *f.state->webViewContext(second);
    // From here on, focus requests made through the bridge are counted by the test pages.
    firstEditor.bridge()->setScriptHost(&firstPage);
    secondEditor.bridge()->setScriptHost(&secondPage);

    // The window's keyboard moves only when the user or the window asks: a page turning
    // ready, the active tab's or another's, leaves it where it is.
    f.active().selectTab(second);
    post(firstEditor, QStringLiteral("ready"));
    post(secondEditor, QStringLiteral("ready"));
    QCOMPARE(firstPage.focusRequests, 0);
    QCOMPARE(secondPage.focusRequests, 0);
}

void TabManagerTests::wikiEmbedsPickTheFileLinksPick()
{
    // Both "plan.md" and "plan.markdown" answer the target "docs/plan"; links and
    // completion take ".md" first, and so must embeds.
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    for (const QString name : {"doc.md", "docs/plan.md", "docs/plan.markdown"}) {
        QDir().mkpath(QFileInfo(root + u'/' + name).path());
        QFile file(root + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Zorvel::FileIndex &index = Zorvel::FileIndex::shared(); // made first, as the application does
    Zorvel::FileWatcher &watcher = Zorvel::FileWatcher::shared();
    const auto watch = watcher.startWatching(root, [](const Zorvel::FSChange &) {});
    // Files enter the index some time after watching starts. A request sent before the three are
    // known might miss one of the plans and prove nothing.
    QTRY_COMPARE(index.files({root}, false).size(), 3);

    WorkspaceFixture f;
    f.workspaces.roots = {fileURL(root)};
    const auto tab = f.addTab(fileURL(root + QStringLiteral("/doc.md")));
    // The document takes up its file with a delay as well, so the embed request waits until it is
    // known.
    QTRY_COMPARE(f.document(tab).fileURL(), std::optional(fileURL(root + QStringLiteral("/doc.md"))));
    Markloom::WebViewContext &editor = *f.state->webViewContext(tab);
    EditorPage page;
    editor.bridge()->setScriptHost(&page);
    const QVariantMap request{{QStringLiteral("src"), QStringLiteral("docs/plan")}, {QStringLiteral("wiki"), true}};
    // The reply does not come back as a return value: the bridge sends the page a script that
    // calls handleResponse, which the test page keeps.
    post(editor, QStringLiteral("resolveMediaSrcs"),
         {{QStringLiteral("requests"), QVariantList{request}}, {QStringLiteral("callbackId"), QStringLiteral("cb")}});

    QTRY_COMPARE(page.scripts.filter(QStringLiteral("handleResponse(")).size(), 1);
    const QString script = page.scripts.filter(QStringLiteral("handleResponse(")).first();
    // Cuts the JSON out of the call: 15 is the length of "handleResponse(", and chopped(1) takes
    // off the closing bracket.
    const QString json = script.mid(script.indexOf(QStringLiteral("handleResponse(")) + 15).chopped(1);
    const QVariantMap result =
        QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap().value(QStringLiteral("result")).toMap();
    const QString planMd = MediaURL::forFile(root + QStringLiteral("/docs/plan.md")).toString(QUrl::FullyEncoded);
    // value(0) on an empty list gives an invalid value and so an empty string, which makes a
    // missing reply fail the comparison instead of crashing.
    QCOMPARE(result.value(QStringLiteral("responses")).toList().value(0).toMap().value(QStringLiteral("url")).toString(),
             planMd);
    // The watcher is shared by the whole process, so the watch on this temporary folder is ended
    // here.
    watcher.stopWatching(watch);
}
