/*
 * Follows a command from the delegate's refusal to its replay or its end, and checks when tabs
 * mount. A refused navigate or close returns false and stays parked in the controller's internals,
 * while the tab's id waits in a settling set. The delegate's settle starts on a later pass of the
 * event loop, and its answer replays or drops the parked command. The tests on settling therefore
 * keep one order: refuse, run the pending work, then complete the settle. The mounting tests
 * switch interactivity on and off and compare the recorded calls with the controller's own mounted
 * record.
 */
#include "PanorelTests.h"

#include "Recorders.h"

#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// Lets the settle task that admission scheduled start.
void runPendingWork()
{
    // Two passes, so that work posted while the first one runs can still be handled by the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Both refusals come before the event loop runs, so the second adds no settle of its own and only
// replaces the parked address. The history then goes from /a.md straight to /c.md, with no trace
// of /b.md.
void LifecycleTests::refusedNavigationsShareOneSettle()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.navigate(a, fileUrl("/b.md")));
    QVERIFY(!area.controller.navigate(a, fileUrl("/c.md")));
    QVERIFY(internals(area.controller).parked.settling.contains(a));
    runPendingWork();
    QCOMPARE(area.log.matching("settleTab").size(), 1);
    QCOMPARE(area.delegate.pendingSettles.size(), 1);

    // The flag is raised before the settle is answered, so this replay would pass even if the
    // delegate were asked again. settledCommandIsNotRefusedAgain leaves it lowered to cover that
    // case.
    area.delegate.allowUnmount = true;
    area.log.clear();
    area.delegate.completeSettle(true);
    QCOMPARE(area.controller.url(a), std::optional<QUrl>(fileUrl("/c.md"))); // only the latest replays
    QVERIFY(internals(area.controller).parked.commands.isEmpty());
    QVERIFY(internals(area.controller).parked.settling.isEmpty());
    QCOMPARE(area.histories().entries(a), (QList<QUrl>{fileUrl("/a.md"), fileUrl("/c.md")}));
}

// A tab has one parked command, whatever its kind: the close takes the place of the navigation to
// /x.md. If the navigation were replayed instead, the tab would still exist after the settle.
void LifecycleTests::refusedCloseReplacesParkedNavigation()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.open("B", "/b.md");
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.navigate(a, fileUrl("/x.md")));
    QVERIFY(!area.controller.closeTab(a));
    QVERIFY(area.controller.contains(a));
    runPendingWork();
    area.delegate.completeSettle(true);
    QVERIFY(!area.controller.contains(a));
    // Closing has to clear the mounted record as well, which is keyed by the tab's uuid.
    QVERIFY(!internals(area.controller).mounted.byTab.contains(a.uuid()));
}

void LifecycleTests::settledCommandIsNotRefusedAgain()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    // Read before the close, because the expected log line names the pane the tab was in.
    const QString p = shortPane(area.firstPane());
    area.delegate.allowUnmount = false; // refuses every time
    QVERIFY(!area.controller.closeTab(a));
    runPendingWork();
    // With the log cleared here, its first entry shows that the replay starts at willUnmountTab,
    // without a new shouldUnmountTab in front of it.
    area.log.clear();
    area.delegate.completeSettle(true);
    // After a settle that answered true the unmount goes ahead instead of asking forever.
    QVERIFY(!area.controller.contains(a));
    QCOMPARE(area.log.calls.first(), "willUnmountTab(A," + p + ")");
    // A settle scheduled by the replay would only show after the event loop has run, so the log is
    // checked after another drain.
    runPendingWork();
    QVERIFY(area.log.matching("settleTab").isEmpty());
    QVERIFY(area.log.matching("shouldUnmountTab").isEmpty());
}

// An answer of false leaves the tab open and forgets the command. The settling mark has to go too,
// or a later close could not start a settle of its own.
void LifecycleTests::settleFalseDropsTheCommand()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.closeTab(a));
    runPendingWork();
    area.delegate.completeSettle(false);
    QVERIFY(area.controller.contains(a));
    QVERIFY(internals(area.controller).parked.commands.isEmpty());
    // The first close asked the delegate as well; clearing the log makes the count of 1 below
    // stand for the second close alone.
    area.log.clear();
    QVERIFY(!area.controller.closeTab(a)); // a later close asks again
    QCOMPARE(area.log.matching("shouldUnmountTab").size(), 1);
    QVERIFY(internals(area.controller).parked.settling.contains(a));

    // A delegate keeping the default settle drops every parked command.
    PanorelController plain(plainConfiguration());
    // Overrides only the question, so the settle is answered by the base class. That is why
    // runPendingWork alone empties both records here, with no completeSettle.
    struct Refusing : PanorelDelegate
    {
        bool splitTabBarShouldUnmountTab(PanorelController *, const PaneID &, const Tab &) override { return false; }
    } refusing;
    plain.setDelegate(&refusing);
    const TabID t = *plain.createTab(tabNamed("T", "/t.md"));
    QVERIFY(!plain.closeTab(t));
    runPendingWork();
    QVERIFY(plain.contains(t));
    QVERIFY(internals(plain).parked.commands.isEmpty());
    QVERIFY(internals(plain).parked.settling.isEmpty());
}

// Going from /a.md to /a.md#h needs no unmount, so it succeeds although the delegate refuses.
// Being the newer wish, it removes the parked /b.md; the settle that is already scheduled then
// completes with nothing to replay, and the tab stays at the heading.
void LifecycleTests::withinDocumentNavigationCancelsTheReplay()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.navigate(a, fileUrl("/b.md")));
    QUrl heading = fileUrl("/a.md");
    heading.setFragment(QStringLiteral("h"));
    QVERIFY(area.controller.navigate(a, heading));
    QVERIFY(internals(area.controller).parked.commands.isEmpty());
    QVERIFY(internals(area.controller).parked.settling.contains(a)); // the settle still runs
    runPendingWork();
    area.delegate.completeSettle(true);
    QCOMPARE(area.controller.url(a), std::optional<QUrl>(heading));
}

void LifecycleTests::closedTabDropsItsSettle()
{
    Area area;
    const TabID a = area.open("A", "/a.md");
    // The second pane remains when the first one is closed below.
    const auto other = area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                 std::optional<Tab>(makeTab("B")));
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.navigate(a, fileUrl("/b.md")));
    // closePane returns true while the delegate still refuses. The settle scheduled for the tab
    // must then end without calling settleTab.
    QVERIFY(area.controller.closePane(area.firstPane()));
    Q_UNUSED(other)
    runPendingWork();
    QVERIFY(area.log.matching("settleTab").isEmpty());
    QVERIFY(internals(area.controller).parked.settling.isEmpty());

    // The delegate is removed between the refusal and the settle. With nobody left to answer, the
    // parked close is dropped and not carried out, so the tab stays.
    Area gone;
    const TabID t = gone.open("T", "/t.md");
    gone.delegate.allowUnmount = false;
    QVERIFY(!gone.controller.closeTab(t));
    gone.controller.setDelegate(nullptr); // the owner went away
    runPendingWork();
    QVERIFY(gone.log.matching("settleTab").isEmpty());
    QVERIFY(internals(gone.controller).parked.commands.isEmpty());
    QVERIFY(gone.controller.contains(t));
}

void LifecycleTests::mountingFollowsSelectionAndInteractivity()
{
    Area area;
    // While the controller is not interactive, an opened tab is neither announced nor entered in
    // the mounted record.
    area.controller.setIsInteractive(false);
    const TabID a = area.open("A", "/a.md");
    QVERIFY(area.log.matching("willMountTab").isEmpty());
    QVERIFY(internals(area.controller).mounted.byTab.isEmpty());
    const auto second = area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                  std::optional<Tab>(makeTab("B")));
    QVERIFY(second);
    area.log.clear();
    // Turning interactivity on catches up with the selected tab of both panes, first pane first.
    area.controller.setIsInteractive(true);
    QCOMPARE(area.log.calls, (QStringList{"willMountTab(A," + shortPane(area.firstPane()) + ")",
                                          "willMountTab(B," + shortPane(*second) + ")"}));
    // Neither repeating the current setting nor selecting a tab already mounted may announce a
    // mount again, as no willUnmountTab came in between.
    area.log.clear();
    area.controller.setIsInteractive(true);
    area.controller.selectTab(a); // already mounted at its address
    QVERIFY(area.log.matching("willMountTab").isEmpty());
}

void LifecycleTests::backgroundTabMountsOnFirstSelection()
{
    Area area;
    const TabID first = area.open("first", "/1.md");
    // Opening bg while not interactive, then selecting the first tab again before turning it back
    // on, leaves bg in the pane without ever having been mounted.
    area.controller.setIsInteractive(false);
    const TabID background = area.open("bg", "/bg.md");
    area.controller.selectTab(first);
    area.controller.setIsInteractive(true);
    area.log.clear();
    // Only the address changes, as there is nothing to unmount. The first selection then mounts
    // the tab at /bg2.md, not at the address it was opened with.
    QVERIFY(area.controller.navigate(background, fileUrl("/bg2.md")));
    QVERIFY(area.log.matching("willUnmountTab").isEmpty());
    QVERIFY(area.log.matching("willMountTab").isEmpty());
    area.controller.selectTab(background);
    QCOMPARE(area.log.matching("willMountTab"), QStringList{"willMountTab(bg," + shortPane(area.firstPane()) + ")"});
    QVERIFY(internals(area.controller).mounted.isMounted(background.uuid(), fileUrl("/bg2.md")));

    // Mounted once and now in the background: navigation unmounts and mounts again.
    area.controller.selectTab(first);
    area.log.clear();
    QVERIFY(area.controller.navigate(background, fileUrl("/bg3.md")));
    // The two are willUnmountTab and willMountTab; the shouldUnmountTab question does not match
    // "will".
    QCOMPARE(area.log.matching("will").size(), 2);
}

// The mounted record does not depend on a delegate, and without one nobody can refuse, so
// navigation and close succeed at once.
void LifecycleTests::withoutDelegateMountsAreStillRecorded()
{
    PanorelController controller(plainConfiguration());
    const TabID t = *controller.createTab(tabNamed("T", "/t.md"));
    QVERIFY(internals(controller).mounted.isMounted(t.uuid(), fileUrl("/t.md")));
    QVERIFY(controller.navigate(t, fileUrl("/u.md")));
    QVERIFY(controller.closeTab(t));
    QVERIFY(internals(controller).mounted.byTab.isEmpty());

    // park answers true for the first command of a tab and false when it replaces one: the
    // goForward returns false, yet it is the command kept for t.
    ParkedCommands parked;
    QVERIFY(parked.park(ParkedCommand::close(t), t));
    QVERIFY(!parked.park(ParkedCommand::goForward(t), t));
    const TabID other;
    parked.park(ParkedCommand::navigate(other, fileUrl("/a/x.md")), other);
    // The rewrite changes the parked navigation from /a/x.md to /b/x.md and leaves the goForward
    // of the other tab as it is.
    parked.rewriteNavigateURLs([](const QUrl &) { return std::optional<QUrl>(fileUrl("/b/x.md")); });
    QCOMPARE(parked.commands.value(t).kind, ParkedCommand::Kind::GoForward);
    QCOMPARE(parked.commands.value(other).url, fileUrl("/b/x.md"));
}
