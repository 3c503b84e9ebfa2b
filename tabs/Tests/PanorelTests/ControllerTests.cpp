/*
 * Exercises the controller's public calls and compares what followed with two records: the log of
 * delegate and store calls, and text lines built from its signals. A typical test prepares an
 * area, clears the log so that setup leaves no trace, makes one call, then checks the order of the
 * log and the resulting tabs and panes. Tests about focus, moves and closing start from a shared
 * fixture of two panes. The table-driven test near the end links command names to expected signal
 * lines, so both of its functions must use the same names.
 */
#include "EngineApiTests.h"

#include "Recorders.h"

#include <QSignalSpy>
#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// Takes the optional that splitPane() returns, so a refused split shows up as "none" in a
// comparison instead of an empty optional being dereferenced.
QString paneName(const std::optional<PaneID> &id)
{
    return id ? shortPane(*id) : QStringLiteral("none");
}

// Two panes side by side: p holds A, q holds B (focused).
struct TwoPanes : Area
{
    TwoPanes()
    {
        a = open("A", "/a.md");
        // Read before the split, while A's pane is the only one there is.
        left = firstPane();
        right = *controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>(makeTab("B")));
        // splitPane() returns the new pane and not the tab, so B's id is taken from the end of the
        // tab list, after A of the left pane.
        b = controller.allTabIds().last();
        // Cleared last, so a test using this fixture starts with an empty record and both tabs
        // already mounted.
        log.clear();
    }
    TabID a, b;
    PaneID left, right;
};

// The controller's announcements of tabs, panes and structure, one line each, in the
// order they come; tabs by title (as they were added), the two panes as "left" and
// "right", any other as "new".
struct Announcements
{
    // The connections capture this and have no context object, so the recorder must stay in place,
    // neither copied nor moved, while the controller sends signals.
    explicit Announcements(TwoPanes &panes)
    {
        PanorelController &controller = panes.controller;
        // Tabs that exist already send no tabAdded signal to this recorder, so their titles are
        // collected here; an id met nowhere prints as "?".
        for (const Tab &tab : controller.allTabs())
            names.insert(tab.id.uuid(), tab.title);
        // Looks the title up in the recorder and not in the controller: a removed tab may be gone
        // there, and a renamed one keeps its first name in the lines, as in "title(A,Apple)".
        const auto tabName = [this](const TabID &id) { return names.value(id.uuid(), QStringLiteral("?")); };
        // The pane ids are copied into the lambdas, so the slots do not refer back to the fixture
        // for them.
        const PaneID left = panes.left;
        const PaneID right = panes.right;
        const auto shortPane = [left, right](const PaneID &pane) {
            return pane == left ? QStringLiteral("left") : pane == right ? QStringLiteral("right") : QStringLiteral("new");
        };
        QObject::connect(&controller, &PanorelController::tabAdded, [this, shortPane](const Tab &tab, const PaneID &pane) {
            // The name is stored before later signals arrive, so that "selected(C,right)" can
            // follow "added(C,right)" with the title known.
            names.insert(tab.id.uuid(), tab.title);
            lines << QStringLiteral("added(%1,%2)").arg(tab.title, shortPane(pane));
        });
        QObject::connect(&controller, &PanorelController::tabRemoved, [this, tabName, shortPane](const TabID &tab, const PaneID &pane) {
            lines << QStringLiteral("removed(%1,%2)").arg(tabName(tab), shortPane(pane));
        });
        QObject::connect(&controller, &PanorelController::tabMoved,
                         [this, tabName, shortPane](const Tab &tab, const PaneID &from, const PaneID &to) {
                             lines << QStringLiteral("moved(%1,%2,%3)").arg(tabName(tab.id), shortPane(from), shortPane(to));
                         });
        QObject::connect(&controller, &PanorelController::tabURLChanged,
                         [this, tabName](const TabID &tab, const std::optional<QUrl> &url) {
                             // Prints the path alone, so a file address reads as "/b.md"; an
                             // absent address reads as "none".
                             lines << QStringLiteral("url(%1,%2)").arg(tabName(tab), url ? url->path() : QStringLiteral("none"));
                         });
        QObject::connect(&controller, &PanorelController::tabTitleChanged, [this, tabName](const TabID &tab, const QString &title) {
            lines << QStringLiteral("title(%1,%2)").arg(tabName(tab), title);
        });
        QObject::connect(&controller, &PanorelController::tabSelected, [this, tabName, shortPane](const Tab &tab, const PaneID &pane) {
            lines << QStringLiteral("selected(%1,%2)").arg(tabName(tab.id), shortPane(pane));
        });
        QObject::connect(&controller, &PanorelController::paneFocused,
                         [this, shortPane](const PaneID &pane) { lines << QStringLiteral("focused(%1)").arg(shortPane(pane)); });
        QObject::connect(&controller, &PanorelController::paneSplit,
                         [this, shortPane](const PaneID &pane, const PaneID &newPane, SplitOrientation) {
                             lines << QStringLiteral("split(%1,%2)").arg(shortPane(pane), shortPane(newPane));
                         });
        QObject::connect(&controller, &PanorelController::paneClosed,
                         [this, shortPane](const PaneID &pane) { lines << QStringLiteral("closed(%1)").arg(shortPane(pane)); });
        QObject::connect(&controller, &PanorelController::structureChanged, [this] { lines << QStringLiteral("structure"); });
    }
    QHash<QUuid, QString> names;
    QStringList lines;
};

} // namespace

// Covers an empty controller, one that starts with a tab, and the independence of snapshots and
// configuration writes from the live area.
void ControllerTests::constructionAndQueries()
{
    // Without an initial tab the controller still has one pane, and that pane is focused.
    PanorelController empty(plainConfiguration());
    QCOMPARE(empty.allPaneIds().size(), 1);
    QVERIFY(empty.allTabIds().isEmpty());
    QVERIFY(!empty.focusedTab());
    QCOMPARE(empty.focusedPaneId(), std::optional<PaneID>(empty.allPaneIds().first()));
    // Lookups with ids the controller does not hold answer with an empty result, so callers can
    // ask about a tab or pane that is already gone.
    QVERIFY(!empty.tab(TabID()));
    QVERIFY(!empty.selectedTab(PaneID()));
    QVERIFY(empty.tabs(PaneID()).isEmpty());
    QVERIFY(!empty.contains(TabID()));
    QVERIFY(!empty.url(TabID()));

    PanorelConfiguration configuration;
    TabID initialId;
    // The factory runs while the controller is constructed. It hands its tab's id out through the
    // captured variable, because each default tab gets an id of its own.
    configuration.initialTab = [&initialId] {
        Tab tab = PanorelConfiguration::defaultInitialTab();
        tab.url = QUrl::fromLocalFile("/welcome.md");
        initialId = tab.id;
        return tab;
    };
    PanorelController withInitial(configuration);
    QCOMPARE(withInitial.focusedTab()->id, initialId);
    QCOMPARE(withInitial.focusedTabID(), std::optional<TabID>(initialId));
    // The initial tab's address is the first entry of its history, with the cursor on it at 0.
    QCOMPARE(withInitial.tabStore()->history()->entries(initialId), QList<QUrl>{QUrl::fromLocalFile("/welcome.md")});
    QCOMPARE(withInitial.tabStore()->history()->cursor(initialId), 0);
    QCOMPARE(titles(withInitial.allTabs()), QStringList{"Welcome"});
    QCOMPARE(titles(withInitial.tabs(withInitial.allPaneIds().first())), QStringList{"Welcome"});

    // A snapshot does not follow later changes.
    const Tab before = *withInitial.tab(initialId);
    withInitial.updateTab(initialId, {.title = QStringLiteral("Renamed")});
    QCOMPARE(before.title, QStringLiteral("Welcome"));
    QCOMPARE(withInitial.tab(initialId)->title, QStringLiteral("Renamed"));

    // Writing the configuration moves, closes and mounts nothing.
    Area area;
    area.open("A", "/a.md");
    area.log.clear();
    // This is a copy; editing it does nothing to the area until setConfiguration() is called.
    PanorelConfiguration changed = area.controller.configuration();
    changed.appearance.chromeColors.backgroundHex = QStringLiteral("#101010");
    area.controller.setConfiguration(changed);
    QVERIFY(area.log.calls.isEmpty());
}

// Destroys delegate and controller in either order, and shares one delegate between two
// controllers, to check that neither side keeps a pointer to the other after it is gone.
void ControllerTests::delegateIsHeldWithoutOwnership()
{
    CallLog log;
    PanorelController controller(plainConfiguration());
    QSignalSpy changes(&controller, &PanorelController::delegateChanged);
    {
        // The inner scope ends the delegate's life while the controller lives on.
        RecordingDelegate delegate(log);
        controller.setDelegate(&delegate);
        controller.createTab(tabNamed("A", "/a.md"));
        QVERIFY(!log.matching("shouldCreateTab").isEmpty());
    }
    // The destroyed delegate detached itself: the controller sees none and calls nothing.
    QCOMPARE(controller.delegate(), nullptr);
    // The first change is the delegate being set, the second its destruction at the end of the
    // scope.
    QCOMPARE(changes.size(), 2);
    log.clear();
    // With no delegate to object, creating and closing both go ahead, and the log of the destroyed
    // delegate stays empty.
    const TabID b = *controller.createTab(tabNamed("B", "/b.md"));
    QVERIFY(controller.closeTab(b));
    QVERIFY(log.calls.isEmpty());

    // A delegate that outlives its controllers, and one handed from one controller to another.
    RecordingDelegate survivor(log);
    {
        PanorelController first(plainConfiguration());
        PanorelController second(plainConfiguration());
        first.setDelegate(&survivor);
        second.setDelegate(&survivor);
        // Detaching from the first controller must leave the link made later with the second one
        // alone.
        first.setDelegate(nullptr);
        QCOMPARE(second.delegate(), &survivor);
    }
    auto shortLived = std::make_unique<PanorelController>(plainConfiguration());
    shortLived->setDelegate(&survivor);
    shortLived.reset(); // the survivor's destructor must not reach the gone controller
}

// Compares the presets with each other and pins the default factories and shortcuts that an
// application gets without setting anything.
void ControllerTests::configurationPresets()
{
    const PanorelConfiguration defaults = PanorelConfiguration::defaultConfiguration();
    const PanorelConfiguration single = PanorelConfiguration::singlePane();
    const PanorelConfiguration readOnly = PanorelConfiguration::readOnly();
    QVERIFY(defaults.allowSplits && !single.allowSplits && !readOnly.allowSplits);
    // The single-pane preset gives up splits but keeps closing, reordering and moving tabs,
    // whereas the read-only one refuses those as well.
    QVERIFY(single.allowCloseTabs && single.allowTabReordering && single.allowCrossPaneTabMove);
    QVERIFY(!readOnly.allowCloseTabs && !readOnly.allowTabReordering && !readOnly.allowCrossPaneTabMove);
    QVERIFY(readOnly.autoCloseEmptyPanes && !readOnly.allowCloseLastPane);
    QVERIFY(single.appearance == defaults.appearance);
    QVERIFY(PanorelConfiguration::Appearance::nativeTabs() == PanorelConfiguration::Appearance::defaultAppearance());
    QCOMPARE(PanorelConfiguration::Appearance::compact().tabMinWidth, 100.0);
    QCOMPARE(PanorelConfiguration::Appearance::spacious().tabMaxWidth, 280.0);

    const Tab first = defaults.initialTab(), second = defaults.initialTab();
    QCOMPARE(first.title, QStringLiteral("Welcome"));
    QCOMPARE(first.icon, std::optional<QString>(QStringLiteral("star")));
    // Two calls of the same factory yield two ids, so tabs made from one configuration remain
    // distinct.
    QVERIFY(first.id != second.id);
    QCOMPARE(defaults.placeholderTab().title, QStringLiteral("Empty"));
    // By default an address need not be a local file to enter a tab's history.
    QVERIFY(defaults.historyEligible(QUrl("tessaryn://empty")));
    QVERIFY(defaults.hiddenTitleExtensions().isEmpty());
    QCOMPARE(defaults.appearance.addMenuShortcuts.newTabShortcut, std::optional<QKeySequence>(QKeySequence("Ctrl+T")));
    // Clear of typewriter mode's Ctrl+Shift+T and of the desktop's Ctrl+Alt+T.
    QCOMPARE(defaults.appearance.addMenuShortcuts.splitRightShortcut,
             std::optional<QKeySequence>(QKeySequence("Ctrl+Alt+Shift+T")));
    QCOMPARE(defaults.appearance.addMenuShortcuts.splitDownShortcut,
             std::optional<QKeySequence>(QKeySequence("Ctrl+Alt+Shift+D")));

    PanorelController withoutFactories(plainConfiguration());
    QVERIFY(withoutFactories.allTabIds().isEmpty());
}

// Follows creation through the log for a first tab, a second one, one added behind the shown tab,
// and one the delegate refuses.
void ControllerTests::createTabCallOrder()
{
    Area area;
    const QString p = shortPane(area.firstPane());
    area.open("A", "/a.md");
    // The delegate is asked before the store is written and told afterwards. Mounting comes after
    // didCreateTab and before didSelectTab, so content is announced before its tab is reported as
    // selected.
    QCOMPARE(area.log.calls, (QStringList{"shouldCreateTab(A," + p + ")", "store.insert(A," + p + ",0)",
                                          "store.select(A," + p + ")", "didCreateTab(A," + p + ")",
                                          "willMountTab(A," + p + ")", "didSelectTab(A," + p + ")"}));
    QCOMPARE(area.histories().entries(*area.controller.focusedTabID()), QList<QUrl>{fileUrl("/a.md")});
    area.log.clear();
    area.open("B");
    // The tab losing the selection is announced after permission is given but before the store
    // changes; B then goes in at index 1, behind A.
    QCOMPARE(area.log.calls.at(1), "willDeselectTab(A," + p + ")");
    QCOMPARE(area.log.calls.at(2), "store.insert(B," + p + ",1)");

    // A tab made without being selected joins the pane behind the shown one: nothing is
    // deselected, selected or mounted.
    area.log.clear();
    auto behind = tabNamed("D", "/d.md");
    behind.select = false;
    // Index 0 puts D in front of A and B, which shows that the position is independent of whether
    // the tab gets selected.
    behind.atIndex = 0;
    const TabID d = *area.controller.createTab(behind);
    // The store is still sent a selection, but for B, the tab that stays shown; willMountTab is
    // missing because D has not been displayed yet.
    QCOMPARE(area.log.calls, (QStringList{"shouldCreateTab(D," + p + ")", "store.insert(D," + p + ",0)",
                                          "store.select(B," + p + ")", "didCreateTab(D," + p + ")"}));
    QCOMPARE(titles(area.controller.allTabs()), (QStringList{"D", "A", "B"}));
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("B"));
    // The history is filled at creation, even though D is not mounted.
    QCOMPARE(area.histories().entries(d), QList<QUrl>{fileUrl("/d.md")});
    // It is mounted when it is first shown.
    area.log.clear();
    area.controller.selectTab(d);
    QVERIFY(area.log.calls.contains("willMountTab(D," + p + ")"));

    // In a pane that shows no tab, it is shown all the same.
    Area empty;
    auto first = tabNamed("E");
    // There is no shown tab to stay behind, so the request not to select is overruled and E is
    // both selected and mounted.
    first.select = false;
    empty.controller.createTab(first);
    QCOMPARE(empty.controller.focusedTab()->title, QStringLiteral("E"));
    QVERIFY(empty.log.calls.contains("willMountTab(E," + shortPane(empty.firstPane()) + ")"));

    area.delegate.allowCreate = false;
    area.log.clear();
    // A refusal ends the call at the question: the store is not touched and the area keeps D, A
    // and B.
    QVERIFY(!area.controller.createTab(tabNamed("C")));
    QCOMPARE(area.log.calls, QStringList{"shouldCreateTab(C," + p + ")"});
    QCOMPARE(area.controller.allTabIds().size(), 3);
}

// Checks where a new tab lands: after the selected one, at the end, at a requested index, and
// within the limits set by pinned tabs.
void ControllerTests::createTabPositions()
{
    Area current;
    for (const char *name : {"1", "2", "3", "4"})
        current.open(name);
    // Index 1 is tab "2", so the new tab is inserted at index 2, between "2" and "3".
    current.controller.selectTab(current.controller.allTabIds().at(1));
    current.open("new");
    QCOMPARE(titles(current.controller.allTabs()), (QStringList{"1", "2", "new", "3", "4"}));

    PanorelConfiguration atEnd = plainConfiguration();
    atEnd.newTabPosition = NewTabPosition::End;
    Area end(atEnd);
    for (const char *name : {"P1", "P2", "1", "2", "3"}) {
        auto parameters = tabNamed(name);
        // The names starting with P become pinned, which gives P1, P2, 1, 2, 3.
        parameters.isPinned = QString::fromLatin1(name).startsWith(QLatin1Char('P'));
        end.controller.createTab(parameters);
    }
    auto pinned = tabNamed("pinned");
    pinned.isPinned = true;
    end.controller.createTab(pinned);
    // Pinned tabs form a block at the front. The new one joins the end of that block, index 2
    // after P1 and P2, although new tabs are set to go to the end.
    QCOMPARE(titles(end.controller.allTabs()).at(2), QStringLiteral("pinned"));
    auto front = tabNamed("front");
    // Index 0 lies inside the block of three pinned tabs, so the unpinned tab is pushed on to
    // index 3, the first place after it.
    front.atIndex = 0;
    end.controller.createTab(front);
    QCOMPARE(titles(end.controller.allTabs()).at(3), QStringLiteral("front"));
    auto far = tabNamed("far");
    // An index past the end is brought back into range: with seven tabs present, 99 means the last
    // place.
    far.atIndex = 99;
    end.controller.createTab(far);
    QCOMPARE(titles(end.controller.allTabs()).last(), QStringLiteral("far"));

    TwoPanes panes;
    // A tab created in the unfocused pane becomes that pane's selected tab, while the focus stays
    // on the right. The deselection reported is therefore A's and not B's.
    panes.controller.createTab(tabNamed("C", QString(), panes.left));
    QCOMPARE(panes.controller.focusedPaneId(), std::optional<PaneID>(panes.right));
    QCOMPARE(panes.controller.selectedTab(panes.left)->title, QStringLiteral("C"));
    QCOMPARE(panes.log.matching("willDeselectTab"), QStringList{"willDeselectTab(A," + shortPane(panes.left) + ")"});
}

// The pane is resolved before the delegate is consulted, so an unknown pane leaves no question in
// the log and no tab behind.
void ControllerTests::createTabInUnknownPaneAsksNothing()
{
    Area area;
    area.open("A");
    area.log.clear();
    QVERIFY(!area.controller.createTab(tabNamed("ghost", QString(), PaneID())));
    QVERIFY(area.log.calls.isEmpty());
    QCOMPARE(area.controller.allTabIds().size(), 1);
}

// Opens a first tab at the placeholder's own address and, in a second area, one at a file address,
// to show when a placeholder is put in front.
void ControllerTests::placeholderBeforeTheFirstTab()
{
    const QUrl startPage("tessaryn://empty");
    PanorelConfiguration configuration = plainConfiguration();
    configuration.appearance.autoHideTabBar = true;
    // The factory captures the address by value, so the configuration can be copied into both
    // areas without depending on the local variable.
    configuration.placeholderTab = [startPage] {
        Tab tab = PanorelConfiguration::defaultPlaceholderTab();
        tab.url = startPage;
        return tab;
    };
    Area area(configuration);
    auto parameters = tabNamed("Start");
    parameters.url = startPage;
    area.controller.createTab(parameters);
    // The first tab has the same address as the placeholder, so a placeholder is created ahead of
    // it. Both creations are reported, the placeholder's first, and the requested tab ends up
    // focused.
    QCOMPARE(titles(area.controller.allTabs()), (QStringList{"Empty", "Start"}));
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("Start"));
    QCOMPARE(area.log.matching("didCreateTab").size(), 2);
    QVERIFY(area.log.matching("didCreateTab").first().startsWith("didCreateTab(Empty"));

    Area other(configuration);
    other.open("file", "/a.md");
    // A first tab at a different address stands alone, without a placeholder.
    QCOMPARE(titles(other.controller.allTabs()), QStringList{"file"});
}

// Separates changes kept in memory from those sent to the store, then checks that changing the
// pinned flag also moves the tab.
void ControllerTests::updateTabWritesOnlyStoredChanges()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.log.clear();
    // The dirty and loading flags change the tab in memory but cause no store call, as they are
    // not among the stored values.
    area.controller.updateTab(a, {.isDirty = true, .isLoading = true});
    QVERIFY(area.controller.tab(a)->isDirty);
    QVERIFY(area.log.calls.isEmpty());
    area.controller.updateTab(a, {.title = QStringLiteral("A2")});
    // The store update carries the unchanged address along with the new title.
    QCOMPARE(area.log.calls, QStringList{"store.update(A2," + fileUrl("/a.md").toString() + ")"});

    // An address set here moves the mount record along: no mount is announced.
    area.log.clear();
    area.controller.updateTab(a, {.url = std::optional<QUrl>(fileUrl("/moved.md"))});
    // The mount record is keyed by tab and address. Had it kept the old address, the tab would no
    // longer count as mounted under its new one.
    QVERIFY(internals(area.controller).mounted.isMounted(a.uuid(), fileUrl("/moved.md")));
    QVERIFY(area.log.matching("willMountTab").isEmpty());
    // The icon is an optional within an optional: leaving the outer one unset means no change,
    // while an empty inner one clears the icon.
    area.controller.updateTab(a, {.icon = std::optional<QString>()}); // cleared
    QVERIFY(!area.controller.tab(a)->icon);

    Area pins;
    auto pinnedFirst = tabNamed("P");
    pinnedFirst.isPinned = true;
    pins.controller.createTab(pinnedFirst);
    for (const char *name : {"1", "2", "3"})
        pins.open(name);
    // The tabs were opened one after another, giving P, 1, 2, 3, so index 3 is the tab titled "3".
    const TabID fourth = pins.controller.allTabIds().at(3);
    pins.log.clear();
    pins.controller.updateTab(fourth, {.isPinned = true});
    // Pinning takes "3" from index 3 to index 1, the end of the pinned block. The store hears of
    // the flag first and of the move second.
    QCOMPARE(titles(pins.controller.allTabs()), (QStringList{"P", "3", "1", "2"}));
    QCOMPARE(pins.log.calls.size(), 2);
    QVERIFY(pins.log.calls.at(0).startsWith("store.update(3"));
    QCOMPARE(pins.log.calls.at(1), "store.move(3," + shortPane(pins.firstPane()) + ",1)");
    // Unpinning P moves it behind the remaining pinned tab: "3" becomes index 0 and P index 1, the
    // first unpinned place.
    pins.controller.updateTab(pins.controller.allTabIds().first(), {.isPinned = false});
    QCOMPARE(titles(pins.controller.allTabs()), (QStringList{"3", "P", "1", "2"}));
}

// Selecting a tab in another pane has to change the selection and the focus together, in one fixed
// order.
void ControllerTests::selectTabCallOrder()
{
    TwoPanes panes;
    panes.controller.selectTab(panes.b); // already selected in the focused pane
    QVERIFY(panes.log.calls.isEmpty());
    const QString l = shortPane(panes.left), r = shortPane(panes.right);
    panes.controller.selectTab(panes.a);
    // B is announced as deselected because its pane loses the focus, although it stays that pane's
    // selected tab. The focus change reaches the store but no didFocusPane is sent, and A needs no
    // mount as it was mounted when opened.
    QCOMPARE(panes.log.calls, (QStringList{"willDeselectTab(B," + r + ")", "store.select(A," + l + ")",
                                           "store.focus(" + l + ")", "didSelectTab(A," + l + ")"}));
    QCOMPARE(panes.controller.focusedPaneId(), std::optional<PaneID>(panes.left));
}

// Follows the closing of a selected tab, of the last tab in a row, of an unselected tab, and of a
// pane's only tab, which can take the pane with it.
void ControllerTests::closeTabCallOrderAndAutoClosePane()
{
    Area area;
    for (const char *name : {"1", "2", "3", "4", "5"})
        area.open(name, QStringLiteral("/%1.md").arg(QLatin1String(name)));
    const QString p = shortPane(area.firstPane());
    area.controller.selectTab(area.controller.allTabIds().at(2));
    area.log.clear();
    QVERIFY(area.controller.closeTab(area.controller.allTabIds().at(2)));
    // The delegate can object before anything happens. Tab 4, the right neighbour, is reported as
    // selected before 3 is removed from the store, and didCloseTab comes at the end, when the
    // store is up to date.
    QCOMPARE(area.log.calls, (QStringList{"shouldUnmountTab(3," + p + ")", "willUnmountTab(3," + p + ")",
                                          "didSelectTab(4," + p + ")", // 4 was mounted when it was created
                                          "store.remove(3)", "store.select(4," + p + ")", "didCloseTab(3," + p + ")"}));
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("4"));
    // With 1, 2, 4 and 5 left, the last tab has no right neighbour, so closing 5 selects 4 to its
    // left.
    area.controller.selectTab(area.controller.allTabIds().last());
    area.controller.closeTab(area.controller.allTabIds().last());
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("4"));
    area.log.clear();
    // Tab 1 is not selected, so closing it leaves the selection where it is and reports none.
    area.controller.closeTab(area.controller.allTabIds().first()); // unselected
    QVERIFY(area.log.matching("didSelectTab").isEmpty());

    TwoPanes panes;
    const QString l = shortPane(panes.left), r = shortPane(panes.right);
    QVERIFY(panes.controller.closeTab(panes.b));
    // B is removed on its own first, so the closing of the emptied pane sends a removal with no
    // tabs in it. Then the split is replaced by the left pane, which receives the focus.
    QCOMPARE(panes.log.matching("store."), (QStringList{"store.remove(B)", "store.select(none," + r + ")",
                                                        "store.remove()", "store.replace(" + l + "," + l + ")",
                                                        "store.focus(" + l + ")"}));
    // The tab's closing is reported in full before the question about its pane is put to the
    // delegate.
    QVERIFY(panes.log.calls.indexOf("didCloseTab(B," + r + ")") < panes.log.calls.indexOf("shouldClosePane(" + r + ")"));
    QVERIFY(panes.log.calls.contains("didClosePane(" + r + ")"));
    QCOMPARE(panes.log.calls.last(), "didFocusPane(" + l + ")");
    QCOMPARE(panes.controller.allPaneIds().size(), 1);

    Area lone;
    const TabID only = lone.open("only");
    // The area's only pane is exempt from automatic closing and stays open without tabs.
    lone.controller.closeTab(only);
    QCOMPARE(lone.controller.allPaneIds().size(), 1);
}

// Tries an unknown pane, a refusal by the delegate, a focused pane with a tab in it, and the only
// pane of an area.
void ControllerTests::closePaneRules()
{
    TwoPanes panes;
    // An unknown pane is turned down before the delegate is asked.
    QVERIFY(!panes.controller.closePane(PaneID()));
    QVERIFY(panes.log.calls.isEmpty());

    panes.delegate.allowClosePane = false;
    QVERIFY(!panes.controller.closePane(panes.left));
    QCOMPARE(panes.log.calls, QStringList{"shouldClosePane(" + shortPane(panes.left) + ")"});
    panes.delegate.allowClosePane = true;
    panes.log.clear();
    const QString l = shortPane(panes.left), r = shortPane(panes.right);
    panes.controller.focusPane(panes.left);
    // Focusing the left pane writes log lines of its own, so the log is cleared again before the
    // close that is being checked.
    panes.log.clear();
    QVERIFY(panes.controller.closePane(panes.left));
    // Closing a pane asks about the pane alone: A gets willUnmountTab without the shouldUnmountTab
    // question that closing a single tab brings. The store loses the tab before the tree is
    // replaced, and the focus passes to the pane that remains.
    QCOMPARE(panes.log.calls, (QStringList{"shouldClosePane(" + l + ")", "willUnmountTab(A," + l + ")",
                                           "store.remove(A)", "store.replace(" + r + "," + r + ")",
                                           "store.focus(" + r + ")", "didClosePane(" + l + ")",
                                           "didFocusPane(" + r + ")"}));
    // The mount record must go with the tab, or it would still list content of a closed pane.
    QVERIFY(!internals(panes.controller).mounted.byTab.contains(panes.a.uuid()));

    // The only pane stays, with its tabs in the store, even when closing the last pane is allowed.
    PanorelConfiguration allowLast = plainConfiguration();
    allowLast.allowCloseLastPane = true;
    Area lone(allowLast);
    lone.open("A");
    lone.log.clear();
    QVERIFY(!lone.controller.closePane(lone.firstPane()));
    QVERIFY(lone.log.matching("store.").isEmpty());
    QCOMPARE(lone.controller.allTabIds().size(), 1);
}

// Moves tabs between panes and within one, and checks how a requested gap is turned into the index
// the store receives.
void ControllerTests::moveAndReorder()
{
    TwoPanes panes;
    // C becomes the left pane's selected tab, in front of A, so moving it away forces that pane to
    // choose again.
    const TabID c = panes.open("C", QString(), panes.left);
    panes.log.clear();
    const QString l = shortPane(panes.left), r = shortPane(panes.right);
    QVERIFY(panes.controller.moveTab(c, panes.right));
    // C is appended behind B at index 1. The left pane falls back to A and the right pane selects
    // C, both before didMoveTab is sent.
    QCOMPARE(panes.log.calls, (QStringList{"willMoveTab(C," + l + "," + r + ")", "store.move(C," + r + ",1)",
                                           "store.select(A," + l + ")", "store.select(C," + r + ")",
                                           "didMoveTab(C," + l + "," + r + ")"}));
    // The destination already selects the tab and holds the focus: the selection sends nothing more.
    QVERIFY(!panes.controller.moveTab(TabID(), panes.right));
    QVERIFY(!panes.controller.moveTab(c, PaneID()));

    // Moving the last tab out closes its pane after the move is reported.
    panes.log.clear();
    // Index 0 puts A before B and C, and the left pane is left without tabs.
    QVERIFY(panes.controller.moveTab(panes.a, panes.right, 0));
    QCOMPARE(panes.controller.allPaneIds().size(), 1);
    QVERIFY(panes.log.calls.indexOf("didMoveTab(A," + l + "," + r + ")")
            < panes.log.calls.indexOf("didClosePane(" + l + ")"));
    QCOMPARE(titles(panes.controller.allTabs()), (QStringList{"A", "B", "C"}));

    panes.log.clear();
    // The index names a gap counted with the tab still in place. A leaves index 0, which lies
    // before gap 1, so the result is 1 - 1 = 0 and the order stays the same.
    QVERIFY(panes.controller.moveTab(panes.a, panes.right, 1)); // its own next gap: unchanged
    QCOMPARE(titles(panes.controller.allTabs()), (QStringList{"A", "B", "C"}));
    QCOMPARE(panes.log.calls.first(), "store.move(A," + r + ",0)");

    panes.log.clear();
    // The same count applies here: gap 3 is the end of three tabs, and taking A out of index 0
    // turns it into index 2.
    QVERIFY(panes.controller.reorderTab(panes.a, 3));
    QCOMPARE(titles(panes.controller.allTabs()), (QStringList{"B", "C", "A"}));
    QCOMPARE(panes.log.calls.first(), "store.move(A," + r + ",2)"); // the new order reaches the store
    QVERIFY(!panes.controller.reorderTab(TabID(), 0));
}

// Steps through tabs by digit and by neighbour, including the ends of the row and digits with no
// matching tab.
void ControllerTests::selectionStepping()
{
    Area area;
    QList<TabID> ids;
    for (int i = 1; i <= 12; ++i)
        ids.append(area.open(QString::number(i)));
    // Nine stands for the last tab and not the ninth, so with twelve tabs it selects "12".
    area.controller.selectTabByDigit(9);
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("12"));
    // Stepping past either end wraps around: from "12" forward to "1", and back again.
    area.controller.selectNextTab();
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("1"));
    area.controller.selectPreviousTab();
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("12"));
    area.controller.selectTabByDigit(12);
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("12"));
    area.controller.selectTabByDigit(3);
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("3"));
    // Zero and negative digits are ignored, so "3" stays selected.
    area.controller.selectTabByDigit(0);
    area.controller.selectTabByDigit(-1);
    QCOMPARE(area.controller.focusedTab()->title, QStringLiteral("3"));

    Area two;
    two.open("1");
    two.open("2");
    // With two tabs there is no third to select, so the digit is ignored and "2", the tab opened
    // last, remains.
    two.controller.selectTabByDigit(3);
    QCOMPARE(two.controller.focusedTab()->title, QStringLiteral("2"));
    Area one;
    one.open("only");
    one.log.clear();
    // With a single tab the step would lead back to the same tab, so nothing is sent.
    one.controller.selectNextTab();
    QVERIFY(one.log.calls.isEmpty());
}

// Checks the calls a split makes with a new tab, without one and with a placeholder, then how the
// configuration and the delegate each refuse it.
void ControllerTests::splitCallOrders()
{
    Area area;
    area.open("A", "/a.md");
    const QString p = shortPane(area.firstPane());
    area.log.clear();
    const auto newPane = area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                   std::optional<Tab>(makeTab("N")));
    const QString n = paneName(newPane);
    // The store gets the whole result first, that is the tree, the tab, its selection and the
    // focus. The delegate hears of it afterwards, with the split before the tab and the focus
    // last. The tab brings no shouldCreateTab question; the split's own question covers it.
    QCOMPARE(area.log.calls, (QStringList{"shouldSplitPane(" + p + ",horizontal)", "store.replace(split," + n + ")",
                                          "store.insert(N," + n + ",0)", "store.select(N," + n + ")",
                                          "store.focus(" + n + ")", "didSplitPane(" + p + "," + n + ",horizontal)",
                                          "didCreateTab(N," + n + ")", "willMountTab(N," + n + ")",
                                          "didFocusPane(" + n + ")"}));
    const ExternalSplitNode &stored = area.store->lastReplacement->split();
    // The pane that was split stays first in the stored tree and the new pane becomes second.
    QCOMPARE(stored.first().pane().id, area.firstPane().description());
    QCOMPARE(stored.second().pane().id, newPane->description());

    area.log.clear();
    // Without a tab the new pane starts empty, so no insertion or creation is reported, but it
    // still takes the focus.
    const auto empty = area.controller.splitPane(newPane, SplitOrientation::Vertical, std::optional<Tab>(), true);
    QVERIFY(area.log.matching("store.insert").isEmpty());
    QVERIFY(area.log.matching("didCreateTab").isEmpty());
    QCOMPARE(area.log.calls.last(), "didFocusPane(" + paneName(empty) + ")");

    PanorelConfiguration withPlaceholder = plainConfiguration();
    withPlaceholder.placeholderTab = PanorelConfiguration::defaultPlaceholderTab;
    Area placeholder(withPlaceholder);
    placeholder.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>());
    // When the configuration has a placeholder factory, a split that brings no tab gets its
    // placeholder and reports that one creation.
    QCOMPARE(placeholder.log.matching("didCreateTab").size(), 1);
    QVERIFY(placeholder.log.matching("didCreateTab").first().startsWith("didCreateTab(Empty"));

    PanorelConfiguration noSplits = plainConfiguration();
    noSplits.allowSplits = false;
    Area refused(noSplits);
    const TabID t = refused.open("T");
    refused.log.clear();
    // The typed empty optional picks the form that takes a new tab, as opposed to the one further
    // down that moves an existing tab by its id. The configuration refuses all three before the
    // delegate is asked.
    QVERIFY(!refused.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>()));
    QVERIFY(!refused.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, makeTab("X")));
    QVERIFY(!refused.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, t));
    QVERIFY(refused.log.calls.isEmpty());

    area.delegate.allowSplit = false;
    area.log.clear();
    QVERIFY(!area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>()));
    // Unlike a refusal by the configuration, the delegate's refusal leaves one line: the question
    // itself.
    QCOMPARE(area.log.calls.size(), 1);
}

// Splits with a tab that is the only one in its pane, first taken from another pane and then from
// the pane being split.
void ControllerTests::splitByMovingTheOnlyTab()
{
    TwoPanes panes;
    const QString l = shortPane(panes.left), r = shortPane(panes.right);
    const auto newPane = panes.controller.splitPane(panes.right, SplitOrientation::Vertical, panes.a);
    const QString n = paneName(newPane);
    // A leaves the left pane before the tree gains the new pane, and is then moved there and
    // selected. The second replacement drops the emptied left pane, and the focus is stored last.
    QCOMPARE(panes.log.matching("store."),
             (QStringList{"store.select(none," + l + ")", "store.replace(split," + n + ")", "store.move(A," + n + ",0)",
                          "store.select(A," + n + ")", "store.replace(split," + r + ")", "store.focus(" + n + ")"}));
    // The delegate hears of this as a split: neither the vanished pane nor the tab's change of
    // pane is reported separately.
    QVERIFY(panes.log.matching("didClosePane").isEmpty());
    QVERIFY(panes.log.matching("Move").isEmpty());
    // One pane was added and one dropped, so the right pane and the new one remain.
    QCOMPARE(panes.controller.allPaneIds().size(), 2);
    QCOMPARE(panes.controller.focusedPaneId(), newPane);

    PanorelConfiguration withPlaceholder = plainConfiguration();
    withPlaceholder.placeholderTab = PanorelConfiguration::defaultPlaceholderTab;
    Area self(withPlaceholder);
    const TabID only = self.open("only");
    self.log.clear();
    // The tab leaves the very pane being split, so that pane is refilled with a placeholder, which
    // is reported before didSplitPane.
    const auto created = self.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, only);
    QCOMPARE(self.controller.tabs(self.firstPane()).first().title, QStringLiteral("Empty"));
    QVERIFY(self.log.calls.indexOf("didCreateTab(Empty," + shortPane(self.firstPane()) + ")")
            < self.log.calls.indexOf("didSplitPane(" + shortPane(self.firstPane()) + "," + paneName(created) + ",horizontal)"));

    Area bare;
    const TabID alone = bare.open("alone");
    bare.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, alone);
    // With no placeholder factory the split pane is left empty, yet it stays open beside the new
    // one.
    QVERIFY(bare.controller.tabs(bare.firstPane()).isEmpty());
    QCOMPARE(bare.controller.allPaneIds().size(), 2);
}

// Both forms of the split check the target pane first. This matters most when moving a tab: T must
// not leave its pane for a target that does not exist.
void ControllerTests::staleSplitTargetIsRefused()
{
    Area area;
    const TabID t = area.open("T");
    area.log.clear();
    QVERIFY(!area.controller.splitPane(PaneID(), SplitOrientation::Horizontal, t));
    QVERIFY(!area.controller.splitPane(PaneID(), SplitOrientation::Horizontal, std::optional<Tab>(makeTab("X"))));
    QVERIFY(area.log.calls.isEmpty());
    QCOMPARE(area.controller.tabs(area.firstPane()).size(), 1);
    QCOMPARE(area.controller.allPaneIds().size(), 1);
}

// Covers changes to the view of the tree: focus by id and by direction, zoom, divider limits, and
// which geometry reports are written to the store.
void ControllerTests::focusZoomAndDividers()
{
    TwoPanes panes;
    panes.controller.focusPane(panes.right); // already focused
    panes.controller.focusPane(PaneID());    // unknown
    // The panes lie side by side, so there is no neighbour above and the focus stays.
    panes.controller.navigateFocus(NavigationDirection::Up);
    QVERIFY(panes.log.calls.isEmpty());
    panes.controller.navigateFocus(NavigationDirection::Left);
    QCOMPARE(panes.log.calls, (QStringList{"store.focus(" + shortPane(panes.left) + ")",
                                           "didFocusPane(" + shortPane(panes.left) + ")"}));

    QVERIFY(panes.controller.togglePaneZoom(std::nullopt));
    QVERIFY(panes.controller.isSplitZoomed());
    QVERIFY(panes.controller.clearPaneZoom());
    // The first call ended the zoom, so the second finds nothing to clear and answers false.
    QVERIFY(!panes.controller.clearPaneZoom());
    Area lone;
    // A pane that already fills the area has nothing to be zoomed over, so the call is refused.
    QVERIFY(!lone.controller.togglePaneZoom(std::nullopt));

    const QUuid splitId = internals(panes.controller).internalController->rootNode().id();
    QVERIFY(panes.controller.findSplit(splitId));
    QVERIFY(!panes.controller.setDividerPosition(0.3, QUuid::createUuid(), false));
    // Positions are held between 0.1 and 0.9: 0.05 is raised to 0.1, and 0.95 below is lowered to
    // 0.9. The call still answers true.
    QVERIFY(panes.controller.setDividerPosition(0.05, splitId, false));
    const auto split = internals(panes.controller).internalController->rootNode().split();
    QCOMPARE(split->dividerPosition(), 0.1);
    panes.controller.setDividerPosition(0.95, splitId, false);
    QCOMPARE(split->dividerPosition(), 0.9);

    panes.log.clear();
    panes.controller.notifyGeometryChange(GeometryChange::dividerSettled(split));
    panes.controller.notifyGeometryChange(GeometryChange::resized());
    // The settled divider is written with its current position, while the plain resize adds no
    // line.
    QCOMPARE(panes.log.calls, QStringList{"store.setDivider(0.9)"});

    // A short window keeps the wait further down brief.
    panes.controller.setExternalUpdateWindowMs(20);
    panes.log.clear();
    // The last argument marks the change as coming from outside. While the window lasts, the
    // settled report is not written, so the outside source does not get its own change back.
    panes.controller.setDividerPosition(0.4, splitId, true);
    panes.controller.notifyGeometryChange(GeometryChange::dividerSettled(split));
    QVERIFY(panes.log.calls.isEmpty());
    // Runs the event loop until the window has closed; the same report then reaches the store as
    // 0.4.
    QTRY_VERIFY(!internals(panes.controller).internalController->isExternalUpdateInProgress());
    panes.controller.notifyGeometryChange(GeometryChange::dividerSettled(split));
    QCOMPARE(panes.log.calls, QStringList{"store.setDivider(0.4)"});

    panes.controller.setContainerFrame(QRectF(0, 0, 800, 600));
    QCOMPARE(internals(panes.controller).internalController->containerFrame(), QRectF(0, 0, 800, 600));
}

// Each row gives a command and the lines it must produce. The command has to match a branch of the
// test function, since an unmatched one would run nothing and leave the lines empty.
void ControllerTests::announcesWhatHappenedInOrder_data()
{
    // Two panes: "left" holds A (/a.md), "right" holds B and is focused.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("add") << "add" << QStringList{"added(C,right)", "selected(C,right)"};
    // The removal comes first, then the change of structure and the closed pane, and the focus
    // moves last.
    QTest::newRow("close the last tab of a pane")
        << "closeB" << QStringList{"removed(B,right)", "structure", "closed(right)", "focused(left)"};
    // The right pane was focused from the start, so closing the left one adds no "focused" line.
    QTest::newRow("move to the other pane")
        << "moveA" << QStringList{"moved(A,left,right)", "structure", "closed(left)"};
    QTest::newRow("navigate") << "navigateA" << QStringList{"url(A,/b.md)"};
    QTest::newRow("retitle") << "retitleA" << QStringList{"title(A,Apple)"};
    QTest::newRow("focus a pane") << "focusLeft" << QStringList{"focused(left)"};
    // The focus moves to the left pane too, but the selection line stands for both, as no
    // "focused" line follows.
    QTest::newRow("select a tab of another pane") << "selectA" << QStringList{"selected(A,left)"};
    // No pane is named, so the focused right pane is split.
    QTest::newRow("split") << "split" << QStringList{"structure", "split(right,new)", "added(C,new)", "focused(new)"};
    QTest::newRow("zoom and unzoom") << "zoom" << QStringList{"structure", "structure"};
    // The new address is announced before the title derived from it.
    QTest::newRow("file moved on disk") << "fileMoved" << QStringList{"url(A,/z.md)", "title(A,z.md)"};
}

// Runs one command on a fresh pair of panes and compares all the lines heard, so an extra signal
// fails the test just as a missing or misplaced one does.
void ControllerTests::announcesWhatHappenedInOrder()
{
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    TwoPanes panes;
    // Connected after the fixture has been built, so opening A and splitting off B are not among
    // the lines.
    Announcements heard(panes);
    PanorelController &c = panes.controller;
    if (command == "add") {
        c.createTab(tabNamed("C", "/c.md"));
    } else if (command == "closeB") {
        QVERIFY(c.closeTab(panes.b));
    } else if (command == "moveA") {
        QVERIFY(c.moveTab(panes.a, panes.right));
    } else if (command == "navigateA") {
        QVERIFY(c.navigate(panes.a, fileUrl("/b.md")));
    } else if (command == "retitleA") {
        PanorelController::TabUpdate update;
        update.title = QStringLiteral("Apple");
        update.isDirty = true; // a change that is no title or address is not announced as one
        c.updateTab(panes.a, update);
        c.updateTab(panes.a, update); // the same title again changes nothing
    } else if (command == "focusLeft") {
        c.focusPane(panes.left);
    } else if (command == "selectA") {
        c.selectTab(panes.a);
    } else if (command == "split") {
        QVERIFY(c.splitPane(std::nullopt, SplitOrientation::Vertical, std::optional<Tab>(makeTab("C"))));
    } else if (command == "zoom") {
        QVERIFY(c.togglePaneZoom(std::nullopt));
        QVERIFY(c.togglePaneZoom(std::nullopt));
    } else if (command == "fileMoved") {
        // The scope matches A's address exactly. The function is given the new address and returns
        // its file name, so A is retitled "z.md".
        QVERIFY(c.handleTabResourceMoved(ResourceScope::exact(QStringLiteral("/a.md")), QStringLiteral("/z.md"),
                                         [](const QUrl &url) { return std::optional<QString>(url.fileName()); }));
    }
    QCOMPARE(heard.lines, expected);
}

// Looks at the arguments the signals carry, and at what the controller answers while a signal is
// still being delivered.
void ControllerTests::announcementsCarryTheNewValues()
{
    TwoPanes panes;
    PanorelController &c = panes.controller;
    QSignalSpy urls(&c, &PanorelController::tabURLChanged);
    QSignalSpy titles(&c, &PanorelController::tabTitleChanged);
    QSignalSpy selections(&c, &PanorelController::tabSelected);

    // A listener reading the controller from its slot already sees the new address.
    std::optional<QUrl> seenFromSlot;
    // The slot runs directly inside updateTab(), so the captured address is already set when that
    // call returns.
    QObject::connect(&c, &PanorelController::tabURLChanged,
                     [&c, &seenFromSlot](const TabID &tab, const std::optional<QUrl> &) { seenFromSlot = c.url(tab); });

    PanorelController::TabUpdate update;
    update.url = std::optional<QUrl>(fileUrl("/renamed.md"));
    update.title = QStringLiteral("renamed.md");
    c.updateTab(panes.a, update);
    // One update with both an address and a title sends one signal for each of them.
    QCOMPARE(urls.size(), 1);
    QCOMPARE(urls.at(0).at(0).value<TabID>(), panes.a);
    QCOMPARE(urls.at(0).at(1).value<std::optional<QUrl>>(), std::optional<QUrl>(fileUrl("/renamed.md")));
    QCOMPARE(seenFromSlot, std::optional<QUrl>(fileUrl("/renamed.md")));
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.at(0).at(1).toString(), QStringLiteral("renamed.md"));

    // Clearing the address is announced as none.
    update = {};
    // The update was emptied first so that the earlier title is not sent again. The outer optional
    // is set and the inner one is empty, which means clear the address and not leave it alone.
    update.url = std::optional<QUrl>();
    c.updateTab(panes.a, update);
    QCOMPARE(urls.size(), 2);
    QCOMPARE(urls.at(1).at(1).value<std::optional<QUrl>>(), std::optional<QUrl>());

    // Selecting the tab already selected in the focused pane announces nothing.
    c.selectTab(panes.b);
    QCOMPARE(selections.size(), 0);
    // A was already the left pane's selected tab, but that pane had no focus, so choosing it
    // counts as a selection and is announced once.
    c.selectTab(panes.a);
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.at(0).at(0).value<Tab>().id, panes.a);
    QCOMPARE(selections.at(0).at(1).value<PaneID>(), panes.left);
}
