/*
 * Drives tabs from address to address and compares the recorded delegate and store calls, the
 * address shown and the history. On a mounted tab, a change of fragment alone updates the store
 * and informs the delegate, while a change of document asks, unmounts, updates and mounts again.
 * Back and forward steps move a cursor through the tab's entries and take the same two roads. The
 * last tests move or delete files under open tabs and check that addresses, titles, parked
 * commands and history entries follow.
 */
#include "PanorelTests.h"

#include "Recorders.h"

#include <QCoreApplication>
#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

QUrl withFragment(const QString &path, const QString &fragment)
{
    QUrl url = fileUrl(path);
    url.setFragment(fragment);
    return url;
}

} // namespace

void NavigationTests::navigateToTheSameUrlDoesNothing()
{
    Area area;
    const TabID a = area.open("A", "/d/a.md");
    area.log.clear();
    QVERIFY(!area.controller.navigate(a, fileUrl("/d/a.md")));
    QVERIFY(area.log.calls.isEmpty());
    // A default-made TabID is a new identity, so it matches no open tab and the call returns
    // false.
    QVERIFY(!area.controller.navigate(TabID(), fileUrl("/d/b.md")));
}

void NavigationTests::navigationWithinADocument()
{
    Area area;
    const TabID a = area.open("A", "/d/a.md");
    const QString p = shortPane(area.firstPane());
    area.log.clear();
    const QUrl heading = withFragment("/d/a.md", "h");
    QVERIFY(area.controller.navigate(a, heading));
    // The store is written before the delegate is told, so a delegate that reads the tab in this
    // call finds the new heading there.
    QCOMPARE(area.log.calls, (QStringList{"store.update(A," + heading.toString() + ")",
                                          "didNavigateWithinDocument(A," + p + ")"}));
    QCOMPARE(area.histories().entries(a).last(), heading);
    // The mounted record must match the address with its fragment, or the tab would no longer
    // count as mounted after the step.
    QVERIFY(internals(area.controller).mounted.isMounted(a.uuid(), heading));

    // A background tab never selected is not mounted: the same change takes the full road.
    Area fresh;
    const TabID first = fresh.open("first", "/d/1.md");
    // The second tab is opened while nothing mounts and loses the selection before interactivity
    // returns, so it stays unmounted.
    fresh.controller.setIsInteractive(false);
    const TabID second = fresh.open("second", "/d/2.md");
    fresh.controller.selectTab(first);
    fresh.controller.setIsInteractive(true);
    fresh.log.clear();
    QVERIFY(fresh.controller.navigate(second, withFragment("/d/2.md", "x")));
    // The question is asked even though nothing is mounted. No mount follows either, because the
    // tab is not the selected one.
    QCOMPARE(fresh.log.calls.first(), QStringLiteral("shouldUnmountTab(second,%1)").arg(shortPane(fresh.firstPane())));
    QVERIFY(fresh.log.matching("willMountTab").isEmpty());
    QVERIFY(fresh.log.matching("didNavigateWithinDocument").isEmpty());
}

void NavigationTests::navigationToAnotherDocument()
{
    Area area;
    const TabID a = area.open("A", "/d/a.md");
    const QString p = shortPane(area.firstPane());
    area.log.clear();
    QVERIFY(area.controller.navigate(a, fileUrl("/d/b.md")));
    // The order matters: during willUnmountTab the store still has /d/a.md, and by willMountTab it
    // already has /d/b.md. Writing the store earlier would let the delegate put away the old
    // document under the new address.
    QCOMPARE(area.log.calls, (QStringList{"shouldUnmountTab(A," + p + ")", "willUnmountTab(A," + p + ")",
                                          "store.update(A," + fileUrl("/d/b.md").toString() + ")",
                                          "willMountTab(A," + p + ")"}));

    // A refusal has to stop before the store is written, so both the address and the last history
    // entry stay at /d/b.md.
    area.delegate.allowUnmount = false;
    area.log.clear();
    QVERIFY(!area.controller.navigate(a, fileUrl("/d/c.md")));
    QCOMPARE(area.controller.url(a), std::optional<QUrl>(fileUrl("/d/b.md")));
    QVERIFY(area.log.matching("store.").isEmpty());
    QCOMPARE(area.histories().entries(a).last(), fileUrl("/d/b.md"));

    // Going from no address to a first one counts as a change of document, so it takes the road
    // through shouldUnmountTab too.
    Area noUrl;
    const TabID empty = noUrl.open("empty");
    noUrl.log.clear();
    QVERIFY(noUrl.controller.navigate(empty, fileUrl("/d/a.md")));
    // 16 is the length of "shouldUnmountTab", which leaves the title and pane of the call out of
    // the comparison.
    QCOMPARE(noUrl.log.calls.first().left(16), QStringLiteral("shouldUnmountTab"));
}

void NavigationTests::historyEligibilityAndBackForward()
{
    PanorelConfiguration configuration = plainConfiguration();
    // Eligibility governs the history alone. Navigating to an address that is not a local file
    // succeeds and the tab shows it, but the entries stay at one, so goBack has no step to take
    // although the tab has moved.
    configuration.historyEligible = [](const QUrl &url) { return url.isLocalFile(); };
    Area area(configuration);
    const TabID a = area.open("A", "/d/a.md");
    QVERIFY(!area.controller.canGoBackInFocusedTab());
    QVERIFY(area.controller.navigate(a, QUrl("tessaryn://empty")));
    QCOMPARE(area.histories().entries(a), QList<QUrl>{fileUrl("/d/a.md")}); // stored, not recorded
    area.log.clear();
    QVERIFY(!area.controller.goBack(a)); // a single entry: nothing to go back to, nothing asked
    QVERIFY(area.log.calls.isEmpty());

    // The two entries differ only in their fragment, so stepping between them stays within the
    // document: one didNavigateWithinDocument call, and the tab is not unmounted.
    Area fragments;
    const TabID t = fragments.open("T", "/d/a.md");
    fragments.controller.navigate(t, withFragment("/d/a.md", "one"));
    QVERIFY(fragments.controller.canGoBackInFocusedTab());
    fragments.log.clear();
    QVERIFY(fragments.controller.goBackInFocusedTab());
    QCOMPARE(fragments.log.matching("did"), QStringList{"didNavigateWithinDocument(T," + shortPane(fragments.firstPane()) + ")"});
    QVERIFY(fragments.log.matching("willUnmountTab").isEmpty());
    QCOMPARE(fragments.controller.url(t), std::optional<QUrl>(fileUrl("/d/a.md")));
    QVERIFY(fragments.controller.canGoForwardInFocusedTab());
    QVERIFY(fragments.controller.goForwardInFocusedTab());
    QCOMPARE(fragments.controller.url(t), std::optional<QUrl>(withFragment("/d/a.md", "one")));

    // With no tab in the focused pane, the question and the step both answer false.
    Area emptyPane;
    QVERIFY(!emptyPane.controller.canGoBackInFocusedTab());
    QVERIFY(!emptyPane.controller.goBackInFocusedTab());
}

// A tab that shows again an address of its history (Back, Forward, also when a settle
// replays the step) can bring it back as it was left; an address gone to anew cannot.
void NavigationTests::mountsOfHistoryStepsAreToldFromNewAddresses()
{
    Area area;
    const TabID t = area.open("T", "/a.md");
    QStringList mounts;
    // Connected after the tab was opened, so the first mount of /a.md is not in the list.
    // isSteppingThroughHistory is read inside the handler because it holds only while the step is
    // under way; the last check finds it false again.
    QObject::connect(&area.controller, &PanorelController::tabAboutToMount, [&](const Tab &tab, const PaneID &) {
        mounts << tab.url->fileName() + (area.controller.isSteppingThroughHistory(tab.id) ? QStringLiteral(" again") : QString());
    });
    area.controller.navigate(t, fileUrl("/b.md"));
    area.controller.goBack(t);
    area.controller.goForward(t);
    // The third history step is refused and then replayed by the settle. Its mount must carry the
    // mark as well, which gives the fourth item, "a.md again".
    area.delegate.allowUnmount = false;
    area.controller.goBack(t);
    QCoreApplication::processEvents(); // the settle the refusal scheduled starts
    area.delegate.allowUnmount = true;
    area.delegate.completeSettle(true);
    QCOMPARE(mounts, (QStringList{"b.md", "a.md again", "b.md again", "a.md again"}));
    QVERIFY(!area.controller.isSteppingThroughHistory(t));
}

void NavigationTests::goBackDroppingOrigin()
{
    Area area;
    const TabID t = area.open("T", "/a.md");
    area.controller.navigate(t, fileUrl("/b.md"));
    area.controller.navigate(t, fileUrl("/c.md"));
    // With true, the entry being left is removed. From /a.md, /b.md, /c.md with the cursor at 2,
    // the step lands on /b.md at 1 and drops /c.md, so no forward step remains.
    QVERIFY(area.controller.goBack(t, true));
    QCOMPARE(area.controller.url(t), std::optional<QUrl>(fileUrl("/b.md")));
    QCOMPARE(area.histories().entries(t), (QList<QUrl>{fileUrl("/a.md"), fileUrl("/b.md")}));
    QCOMPARE(area.histories().cursor(t), 1);
}

void NavigationTests::movedFolderRewritesTabsAndParkedNavigations()
{
    Area area;
    // Each tab stands for one case: a file inside the folder, the folder itself, a sibling whose
    // path /a/bc merely begins with the same letters as /a/b, a title set by hand, a title the
    // provider declines to give, and a tab outside whose parked target lies inside.
    const TabID inside = area.open("x.md", "/a/b/x.md");
    const TabID folder = area.open("b", "/a/b");
    const TabID sibling = area.open("y.md", "/a/bc/y.md");
    const TabID custom = area.open("Custom", "/a/b/z.md");
    area.controller.updateTab(custom, {.hasCustomTitle = true});
    const TabID keepsTitle = area.open("k.md", "/a/b/k.md");
    const TabID parkedTab = area.open("parked", "/p.md");

    // The flag is lowered for this one call, so a single navigation is parked. The event loop does
    // not run before the move, so the command is still waiting when the addresses are rewritten.
    area.delegate.allowUnmount = false;
    QVERIFY(!area.controller.navigate(parkedTab, fileUrl("/a/b/target.md")));
    area.delegate.allowUnmount = true;

    // Returning nullopt keeps the title as it is, which k.md shows. For the other addresses the
    // upper-case name makes a replaced title easy to tell from an untouched one.
    const auto provider = [](const QUrl &url) -> std::optional<QString> {
        if (url.fileName() == QLatin1String("k.md"))
            return std::nullopt;
        return url.fileName().toUpper();
    };
    QVERIFY(area.controller.handleTabResourceMoved(ResourceScope::subtree("/a/b"), "/a/c", provider));
    QCOMPARE(area.controller.url(inside), std::optional<QUrl>(fileUrl("/a/c/x.md")));
    QCOMPARE(area.controller.tab(inside)->title, QStringLiteral("X.MD"));
    QCOMPARE(area.controller.url(folder), std::optional<QUrl>(fileUrl("/a/c")));
    QCOMPARE(area.controller.url(sibling), std::optional<QUrl>(fileUrl("/a/bc/y.md")));
    // The provider would have given Z.MD, but a custom title takes precedence over it.
    QCOMPARE(area.controller.tab(custom)->title, QStringLiteral("Custom"));
    QCOMPARE(area.controller.tab(keepsTitle)->title, QStringLiteral("k.md"));
    QCOMPARE(internals(area.controller).parked.commands.value(parkedTab).url, fileUrl("/a/c/target.md"));
    // The mounted record has to move along with the address. If it kept /a/b/k.md, the tab would
    // no longer count as mounted where it now is.
    QVERIFY(internals(area.controller).mounted.isMounted(keepsTitle.uuid(), fileUrl("/a/c/k.md")));

    // An exact move leaves the other files of the folder alone.
    QVERIFY(area.controller.handleTabResourceMoved(ResourceScope::exact("/a/c/x.md"), "/a/c/renamed.md", nullptr));
    QCOMPARE(area.controller.url(keepsTitle), std::optional<QUrl>(fileUrl("/a/c/k.md")));
    QCOMPARE(area.controller.url(inside), std::optional<QUrl>(fileUrl("/a/c/renamed.md")));
}

void NavigationTests::deletedFolderGoesBackOrCloses()
{
    Area area;
    const TabID withHistory = area.open("H", "/keep.md");
    area.controller.navigate(withHistory, fileUrl("/gone/1.md"));
    const TabID without = area.open("N", "/gone/2.md");
    area.log.clear();
    // The first tab has /keep.md to return to and steps back. The second has no other entry and is
    // closed.
    QVERIFY(area.controller.handleTabResourceDeleted(ResourceScope::subtree("/gone")));
    QCOMPARE(area.controller.url(withHistory), std::optional<QUrl>(fileUrl("/keep.md")));
    // The deleted address is purged from the history too, so no forward step can lead to it.
    QCOMPARE(area.histories().entries(withHistory), QList<QUrl>{fileUrl("/keep.md")});
    QVERIFY(!area.controller.contains(without));

    // Refused by the delegate: the step is parked; the answer reflects only the store's purge.
    Area refused;
    const TabID t = refused.open("T", "/gone/x.md");
    refused.delegate.allowUnmount = false;
    QVERIFY(!refused.controller.handleTabResourceDeleted(ResourceScope::subtree("/gone")));
    QVERIFY(refused.controller.contains(t));
    // /gone/x.md was the only entry, so the parked step is a close and not a step through the
    // history.
    QCOMPARE(internals(refused.controller).parked.commands.value(t).kind, ParkedCommand::Kind::Close);
}

// Removing the entry a tab stands on would be wrong here, since the deleted address is not in the
// history at all. The tab must return to its current entry /b.md at cursor 1, and not step back to
// /a.md and lose /b.md.
void NavigationTests::deletedFileNeverDropsASurvivingEntry()
{
    Area area;
    const TabID t = area.open("T", "/a.md");
    area.controller.navigate(t, fileUrl("/b.md"));
    // The tab's address changes without a history entry: its current entry stays /b.md.
    area.controller.updateTab(t, {.url = std::optional<QUrl>(fileUrl("/gone.md"))});
    QVERIFY(area.controller.handleTabResourceDeleted(ResourceScope::exact("/gone.md")));
    QCOMPARE(area.controller.url(t), std::optional<QUrl>(fileUrl("/b.md")));
    QCOMPARE(area.histories().entries(t), (QList<QUrl>{fileUrl("/a.md"), fileUrl("/b.md")}));
    QCOMPARE(area.histories().cursor(t), 1);
}

void NavigationTests::deletedFileGoesForwardWhenOnlyForwardSurvives()
{
    Area area;
    const TabID t = area.open("T", "/gone.md");
    area.controller.navigate(t, fileUrl("/next.md"));
    // The entries are now /gone.md and /next.md with the cursor at 0, so the surviving entry lies
    // ahead and none lies behind.
    area.controller.goBack(t);
    QVERIFY(area.controller.handleTabResourceDeleted(ResourceScope::exact("/gone.md")));
    QVERIFY(area.controller.contains(t));
    QCOMPARE(area.controller.url(t), std::optional<QUrl>(fileUrl("/next.md")));
    QCOMPARE(area.histories().entries(t), QList<QUrl>{fileUrl("/next.md")});
    // /next.md was at index 1 and slides to 0 once the entry before it is purged; the cursor has
    // to follow it.
    QCOMPARE(area.histories().cursor(t), 0);
}
