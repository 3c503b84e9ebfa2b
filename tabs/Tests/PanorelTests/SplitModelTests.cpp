/*
 * Tests the split tree from the bottom up: first the geometry of nodes, then the divider clamp,
 * then the SplitViewController that changes the tree and tracks focus and zoom, and finally a
 * whole controller under random commands. The helpers pane and split build trees by hand, and
 * ThreePanes supplies the usual one. Nodes hold shared state, so a test keeps its own pointers to
 * panes and splits and compares them with what the model returns after an operation. Signals are
 * counted with QSignalSpy or a lambda that is connected after the set-up, so the set-up itself is
 * not counted.
 */
#include "PanorelTests.h"

#include "Recorders.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// The tests rely on PaneID() giving a new id at each call: it tells the panes of a tree apart
// here, and elsewhere it stands for a pane that no tree contains.
std::shared_ptr<PaneState> pane(const QList<QString> &tabTitles = {})
{
    QList<TabItem> tabs;
    for (const QString &title : tabTitles)
        tabs.append(makeItem(title));
    return std::make_shared<PaneState>(PaneID(), tabs);
}

// Takes the children by value and moves them in, so a caller that passes a named node keeps its
// own copy of it.
SplitNode split(SplitOrientation orientation, qreal position, SplitNode first, SplitNode second)
{
    return SplitNode(std::make_shared<SplitState>(QUuid::createUuid(), orientation, std::move(first),
                                                  std::move(second), position, std::nullopt));
}

// A | (B over C), the tree most edge cases of the model use.
struct ThreePanes
{
    // Members are initialised in the order of declaration, so the panes must come before inner,
    // and inner before root.
    std::shared_ptr<PaneState> a = pane({"a"}), b = pane({"b"}), c = pane({"c"});
    SplitNode inner = split(SplitOrientation::Vertical, 0.5, SplitNode(b), SplitNode(c));
    // The root gets a copy of inner that shares the same SplitState. A change made through
    // tree.inner is therefore a change to the tree under root as well.
    SplitNode root = split(SplitOrientation::Horizontal, 0.5, SplitNode(a), inner);
};

} // namespace

void SplitModelTests::flatLayout_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<qreal>("position");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<qreal>("providedRatio"); // negative: none
    QTest::addColumn<QRectF>("first");
    QTest::addColumn<QRectF>("divider");
    QTest::addColumn<QRectF>("second");
    QTest::addColumn<qreal>("available");

    const int h = int(SplitOrientation::Horizontal);
    const int v = int(SplitOrientation::Vertical);
    // The divider takes 1 of the 1001 points and leaves 1000 to share. Half of that is 500, so the
    // divider sits at 500 and the second pane starts at 501.
    QTest::newRow("horizontal half") << h << 0.5 << QRectF(0, 0, 1001, 600) << -1.0 << QRectF(0, 0, 500, 600)
                                     << QRectF(500, 0, 1, 600) << QRectF(501, 0, 500, 600) << 1000.0;
    // 401 less the divider leaves 400. A quarter is 100, the divider lies at 100, and the second
    // pane gets the remaining 300 from 101 on.
    QTest::newRow("vertical quarter") << v << 0.25 << QRectF(0, 0, 800, 401) << -1.0 << QRectF(0, 0, 800, 100)
                                      << QRectF(0, 100, 800, 1) << QRectF(0, 101, 800, 300) << 400.0;
    // 0.5 less 1 would be negative, so the available length stops at 0 and both panes are empty.
    // The divider still keeps its full thickness and reaches beyond the area.
    QTest::newRow("thinner than the divider") << h << 0.5 << QRectF(0, 0, 0.5, 100) << -1.0 << QRectF(0, 0, 0, 100)
                                              << QRectF(0, 0, 1, 100) << QRectF(1, 0, 0, 100) << 0.0;
    // 100 points are available and the provided 0.7 gives the first pane 70; the stored 0.3 would
    // have given it 30.
    QTest::newRow("provided ratio wins") << h << 0.3 << QRectF(0, 0, 101, 10) << 0.7 << QRectF(0, 0, 70, 10)
                                         << QRectF(70, 0, 1, 10) << QRectF(71, 0, 30, 10) << 100.0;
}

void SplitModelTests::flatLayout()
{
    QFETCH(int, orientation);
    QFETCH(qreal, position);
    QFETCH(QRectF, area);
    QFETCH(qreal, providedRatio);
    QFETCH(QRectF, first);
    QFETCH(QRectF, divider);
    QFETCH(QRectF, second);
    QFETCH(qreal, available);
    const QRectF first_ = first, second_ = second, divider_ = divider;
    const qreal available_ = available;
    auto firstPane = pane(), secondPane = pane();
    const SplitNode root = split(SplitOrientation(orientation), position, SplitNode(firstPane), SplitNode(secondPane));
    // Plays the part of a caller that overrides divider ratios. The table's negative value becomes
    // an empty optional, for which the layout falls back on the stored position.
    const auto provider = [&](const QUuid &) {
        return providedRatio >= 0 ? std::optional<qreal>(providedRatio) : std::nullopt;
    };
    const FlatLayout layout = root.layout(area, 1, provider);
    QCOMPARE(layout.paneFrames.value(firstPane->id()), first_);
    QCOMPARE(layout.dividers.size(), 1);
    QCOMPARE(layout.dividers.first().rect, divider_);
    QCOMPARE(layout.paneFrames.value(secondPane->id()), second_);
    QCOMPARE(layout.dividers.first().availableAxisLength, available_);
    QCOMPARE(root.split()->dividerPosition(), position); // a provided ratio is never stored

    // A tree of one leaf fills the whole area and has no divider to subtract.
    const FlatLayout single = SplitNode(firstPane).layout(area, 1);
    QCOMPARE(single.paneFrames.value(firstPane->id()), area);
    QVERIFY(single.dividers.isEmpty());
}

void SplitModelTests::proportionalBoundsAndTreeOrder()
{
    ThreePanes tree;
    QCOMPARE(tree.root.paneCount(), 3);
    // The order is depth first with the first child before the second: A, then B and C from the
    // inner split.
    QCOMPARE(tree.root.allPaneIds(), (QList<PaneID>{tree.a->id(), tree.b->id(), tree.c->id()}));
    const FlatLayout layout = tree.root.layout(QRectF(0, 0, 401, 401), 1);
    QCOMPARE(layout.dividers.size(), 2);
    // The outer split's divider comes before those of the splits inside it.
    QCOMPARE(layout.dividers.at(0).splitId, tree.root.id());
    QCOMPARE(layout.dividers.at(1).splitId, tree.inner.id());

    tree.inner.split()->setDividerPosition(0.25);
    // Unlike layout, these bounds leave no room for a divider: in a unit square at 0.25 the first
    // pane ends at 0.25 and the second starts right there with a height of 0.75.
    const auto bounds = tree.inner.computePaneBounds(QRectF(0, 0, 1, 1));
    QCOMPARE(bounds.at(0).bounds, QRectF(0, 0, 1, 0.25));
    QCOMPARE(bounds.at(1).bounds, QRectF(0, 0.25, 1, 0.75));

    const auto leaf = tree.root.findNode(tree.c->id());
    QVERIFY(leaf && leaf->isPane() && leaf->pane() == tree.c);
    // An id that is not in the tree gives an empty result from both lookups.
    QVERIFY(!tree.root.findNode(PaneID()));
    QVERIFY(!tree.root.findPane(PaneID()));
}

// The rows give a proposed ratio, the minimum length wanted for each side and the length available
// to both. A minimum of 100 out of 1000 allows ratios from 0.1 to 0.9.
void SplitModelTests::dividerClamp_data()
{
    QTest::addColumn<qreal>("proposed");
    QTest::addColumn<qreal>("requested");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("below the minimum") << 0.05 << 100.0 << 1000.0 << 0.1;
    QTest::newRow("above the maximum") << 0.95 << 100.0 << 1000.0 << 0.9;
    // Ratios near the middle snap to 0.5. 0.5099 is 0.0099 away and snaps, while 0.51 in the row
    // after it stays as it is, so the reach ends between the two.
    QTest::newRow("snaps from below") << 0.495 << 100.0 << 1000.0 << 0.5;
    QTest::newRow("snaps from above") << 0.5099 << 100.0 << 1000.0 << 0.5;
    QTest::newRow("outside the snap") << 0.51 << 100.0 << 1000.0 << 0.51;
    // Two sides of 100 do not fit into 150, so the divider goes to the middle whatever was
    // proposed.
    QTest::newRow("too small for two minimums") << 0.2 << 100.0 << 150.0 << 0.5;
    // A minimum below one point is raised to one: 1 / 1000 gives 0.001.
    QTest::newRow("one point at least") << 0.0 << 0.5 << 1000.0 << 0.001;
    // With no length there is no minimum to work out, and the ratio is just held between 0 and 1.
    // The snap to the middle still applies, as the last row shows.
    QTest::newRow("nothing available, low") << -0.2 << 100.0 << 0.0 << 0.0;
    QTest::newRow("nothing available, high") << 1.3 << 100.0 << 0.0 << 1.0;
    QTest::newRow("nothing available, inside") << 0.3 << 100.0 << 0.0 << 0.3;
    QTest::newRow("nothing available, snap") << 0.505 << 100.0 << 0.0 << 0.5;
}

void SplitModelTests::dividerClamp()
{
    QFETCH(qreal, proposed);
    QFETCH(qreal, requested);
    QFETCH(qreal, available);
    QFETCH(qreal, expected);
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0 must be met exactly.
    QCOMPARE(DividerClamp::clampedRatio(proposed, requested, available), expected);
}

void SplitModelTests::unchangedValuesPublishNothing()
{
    ThreePanes tree;
    const auto &state = tree.root.split();
    QSignalSpy position(state.get(), &SplitState::dividerPositionChanged);
    QSignalSpy first(state.get(), &SplitState::firstChanged);
    // The split was built with 0.5, so this sets the value it already has.
    state->setDividerPosition(0.5);
    state->setFirst(SplitNode(tree.a)); // another node object, same id
    QCOMPARE(position.count(), 0);
    QCOMPARE(first.count(), 0);
    // A real change must be announced once. It also shows that the spy is connected, without which
    // the zero counts above would prove nothing.
    state->setDividerPosition(0.4);
    QCOMPARE(position.count(), 1);

    SplitViewController model(tree.root);
    QSignalSpy root(&model, &SplitViewController::rootNodeChanged);
    QSignalSpy frame(&model, &SplitViewController::containerFrameChanged);
    model.setRootNode(tree.root);
    // A new model's container frame is a null rectangle, so setting one is no change.
    model.setContainerFrame(QRectF());
    QCOMPARE(root.count(), 0);
    QCOMPARE(frame.count(), 0);
}

void SplitModelTests::creationAndTabBarVisibility()
{
    // Without arguments the model makes its own tree: one empty pane, which has the focus.
    SplitViewController empty;
    QCOMPARE(empty.rootNode().paneCount(), 1);
    QVERIFY(empty.focusedPane() && empty.focusedPane()->tabs().isEmpty());

    const TabItem initial = makeItem("initial");
    SplitViewController withTab(std::nullopt, initial);
    QCOMPARE(withTab.focusedPane()->selectedTabId(), std::optional<QUuid>(initial.id));

    ThreePanes tree;
    // When a tree is passed in, the model takes it as it is and focuses no pane, even though an
    // initial tab is given too.
    SplitViewController given(tree.root, initial);
    QVERIFY(!given.focusedPane());
    QCOMPARE(given.rootNode().paneCount(), 3);

    PanorelConfiguration::Appearance autoHide;
    autoHide.autoHideTabBar = true;
    SplitViewController lone{SplitNode(pane({"one"}))};
    // With autoHideTabBar a lone pane shows its bar from the second tab on; with one tab or none
    // it is hidden.
    QVERIFY(!lone.isTabBarVisible(*lone.rootNode().pane(), autoHide));
    lone.rootNode().pane()->addTab(makeItem("two"), false);
    QVERIFY(lone.isTabBarVisible(*lone.rootNode().pane(), autoHide));
    SplitViewController loneEmpty{SplitNode(pane())};
    QVERIFY(!loneEmpty.isTabBarVisible(*loneEmpty.rootNode().pane(), autoHide));
    QVERIFY(given.isTabBarVisible(*tree.a, autoHide)); // several panes always show their bars

    // The override beats the other rules in both directions. Here it hides the bar of a pane with
    // two tabs, and below it shows the bar of an empty lone pane despite autoHideTabBar.
    PanorelConfiguration::Appearance forcedOff;
    forcedOff.showTabBarOverride = false;
    QVERIFY(!lone.isTabBarVisible(*lone.rootNode().pane(), forcedOff));
    // Changes the shared settings object, so the checks of plain auto-hiding have to come before
    // this line.
    autoHide.showTabBarOverride = true;
    QVERIFY(loneEmpty.isTabBarVisible(*loneEmpty.rootNode().pane(), autoHide));
}

void SplitModelTests::zoomRules()
{
    SplitViewController lone;
    int callbacks = 0;
    QObject::connect(&lone, &SplitViewController::structureChanged, [&] { ++callbacks; });
    // A lone pane already fills the area, so zooming it is refused and nothing is announced.
    QVERIFY(!lone.togglePaneZoom(lone.focusedPane()->id()));
    QCOMPARE(callbacks, 0);

    auto a = pane(), b = pane();
    SplitViewController model(split(SplitOrientation::Horizontal, 0.5, SplitNode(a), SplitNode(b)));
    model.setFocusedPane(a);
    QObject::connect(&model, &SplitViewController::structureChanged, [&] { ++callbacks; });
    // Zooming B also takes the focus from A. The second toggle ends the zoom but leaves the focus
    // on B.
    QVERIFY(model.togglePaneZoom(b->id()));
    QCOMPARE(model.focusedPane(), b);
    QCOMPARE(model.zoomedNode()->pane(), b);
    QVERIFY(model.togglePaneZoom(b->id()));
    QCOMPARE(model.focusedPane(), b);
    QVERIFY(!model.zoomedNode());
    // Both models add to the same counter. The refused toggle on the lone pane added nothing, so
    // the two come from zooming in and out here.
    QCOMPARE(callbacks, 2);
    // Both return false because nothing changes: the first names an unknown pane, the second finds
    // no zoom to clear.
    QVERIFY(!model.togglePaneZoom(PaneID()));
    QVERIFY(!model.clearPaneZoom());
}

void SplitModelTests::splitBuildsTheExpectedTree()
{
    // Runs the split once with the new pane second and once with it first. The old pane must keep
    // its PaneState and just move to the other side.
    for (const bool insertFirst : {false, true}) {
        auto a = pane({"a"});
        SplitViewController model{SplitNode(a)};
        const TabItem newTab = makeItem("new");
        const auto created = model.splitPane(a->id(), SplitOrientation::Horizontal, newTab, insertFirst);
        QVERIFY(created);
        QCOMPARE(model.rootNode().split(), created);
        const SplitNode &oldSide = insertFirst ? created->second() : created->first();
        const SplitNode &newSide = insertFirst ? created->first() : created->second();
        QCOMPARE(oldSide.pane(), a);
        QCOMPARE(newSide.pane()->selectedTabId(), std::optional<QUuid>(newTab.id));
        QCOMPARE(created->dividerPosition(), 0.5);
        // The animation starts from the side on which the new pane appears, so its origin follows
        // insertFirst.
        QCOMPARE(created->animationOrigin(),
                 insertFirst ? SplitAnimationOrigin::FromFirst : SplitAnimationOrigin::FromSecond);
        QCOMPARE(model.focusedPane(), newSide.pane());
    }

    auto a = pane(), b = pane();
    SplitViewController zoomed(split(SplitOrientation::Horizontal, 0.5, SplitNode(a), SplitNode(b)));
    zoomed.togglePaneZoom(a->id());
    int callbacks = 0;
    // Connected after the zoom, so that toggle is not counted. The one splitPane call below
    // announces two changes, because it drops the zoom of A as well as adding a pane, even though
    // B is the pane being split.
    QObject::connect(&zoomed, &SplitViewController::structureChanged, [&] { ++callbacks; });
    zoomed.splitPane(b->id(), SplitOrientation::Vertical, std::nullopt, false);
    QVERIFY(!zoomed.zoomedPaneId());
    QCOMPARE(callbacks, 2);

    // Splitting an unknown pane returns null and leaves the tree at the three panes of the split
    // before, with the focus where it was.
    const auto focusBefore = zoomed.focusedPane();
    QVERIFY(!zoomed.splitPane(PaneID(), SplitOrientation::Vertical, std::nullopt, false));
    QCOMPARE(zoomed.rootNode().paneCount(), 3);
    QCOMPARE(zoomed.focusedPane(), focusBefore);
}

void SplitModelTests::closePaneCollapsesAndRefocuses()
{
    SplitViewController lone;
    // The last pane cannot be closed, so a model is not left without a pane.
    QVERIFY(!lone.closePane(lone.focusedPane()->id()));

    {
        ThreePanes tree;
        SplitViewController model(tree.root);
        // Closing A removes the root split, and its other child, the split of B and C, becomes the
        // new root. The result names the split that went away, and the focus goes to B, the first
        // pane of the side that took its place.
        const auto collapsed = model.closePane(tree.a->id());
        QVERIFY(collapsed);
        QCOMPARE(collapsed->split, tree.root.split());
        QCOMPARE(model.rootNode(), tree.inner);
        QCOMPARE(model.focusedPane(), tree.b);
    }
    {
        ThreePanes tree;
        SplitViewController model(tree.root);
        model.setFocusedPane(tree.a); // closing another pane still moves the focus
        // Closing C collapses the inner split into B, which leaves A beside B. The focus goes to
        // the pane that took over the space, not back to A.
        model.closePane(tree.c->id());
        QCOMPARE(model.rootNode().allPanes(), (QList<std::shared_ptr<PaneState>>{tree.a, tree.b}));
        QCOMPARE(model.focusedPane(), tree.b);
    }
    {
        ThreePanes tree;
        SplitViewController model(tree.root);
        model.togglePaneZoom(tree.a->id());
        model.closePane(tree.b->id());
        // The focus moves to C, B's former sibling, while A stays zoomed, so focus and zoom can
        // lie on different panes.
        QCOMPARE(model.focusedPane(), tree.c);
        QCOMPARE(model.zoomedPaneId(), std::optional<PaneID>(tree.a->id())); // another pane's zoom stays
        // Closing the zoomed pane itself must end the zoom, since its id is no longer in the tree.
        model.closePane(tree.a->id());
        QVERIFY(!model.zoomedPaneId());
    }
}

void SplitModelTests::closingAnUnknownPaneChangesNothing()
{
    ThreePanes tree;
    SplitViewController model(tree.root);
    model.setFocusedPane(tree.c);
    int callbacks = 0;
    QObject::connect(&model, &SplitViewController::structureChanged, [&] { ++callbacks; });
    // Connected after setFocusedPane, so a count of 0 means that the refused closePane did not
    // touch the focus at all.
    QSignalSpy focus(&model, &SplitViewController::focusedPaneChanged);
    QVERIFY(!model.closePane(PaneID()));
    QCOMPARE(model.focusedPane(), tree.c);
    QCOMPARE(model.rootNode().paneCount(), 3);
    QCOMPARE(callbacks, 0);
    QCOMPARE(focus.count(), 0);
}

void SplitModelTests::focusNavigationByGeometry()
{
    ThreePanes tree;
    SplitViewController model(tree.root);
    model.setFocusedPane(tree.a);
    // B and C both border A and each overlaps half of its height, so neither overlap nor distance
    // decides.
    model.navigateFocus(NavigationDirection::Right);
    QCOMPARE(model.focusedPane(), tree.b); // equal overlap and distance: tree order
    model.navigateFocus(NavigationDirection::Down);
    QCOMPARE(model.focusedPane(), tree.c);
    model.navigateFocus(NavigationDirection::Left);
    QCOMPARE(model.focusedPane(), tree.a);
    model.setFocusedPane(tree.b);
    // No pane lies above B: A is to its left and C below. The focus then stays where it is and
    // does not wrap round.
    model.navigateFocus(NavigationDirection::Up);
    QCOMPARE(model.focusedPane(), tree.b);

    // (A over B) | C with the stacked divider at 0.3: B overlaps C by 0.7 and wins.
    auto a = pane(), b = pane(), c = pane();
    SplitViewController stacked(split(SplitOrientation::Horizontal, 0.5,
                                      split(SplitOrientation::Vertical, 0.3, SplitNode(a), SplitNode(b)), SplitNode(c)));
    stacked.setFocusedPane(c);
    stacked.navigateFocus(NavigationDirection::Left);
    QCOMPARE(stacked.focusedPane(), b);

    // Overlaps within 0.001 count as equal, and the nearer pane wins: Y overlaps Z by
    // 0.9995, X by 1, yet Y lies next to Z.
    auto x = pane(), y = pane(), w = pane(), z = pane();
    // In a unit square the outer divider puts Z from 0.6 on. X spans 0 to 0.3, Y and W span 0.3 to
    // 0.6, so X is 0.3 away from Z and Y touches it. The overlaps of X and Y differ by 0.0005,
    // which is within the tolerance. W touches Z too, but overlaps it by just 0.0005 and is out of
    // the running.
    const SplitNode left = split(SplitOrientation::Horizontal, 0.5, SplitNode(x),
                                 split(SplitOrientation::Vertical, 0.9995, SplitNode(y), SplitNode(w)));
    SplitViewController distances(split(SplitOrientation::Horizontal, 0.6, left, SplitNode(z)));
    distances.setFocusedPane(z);
    distances.navigateFocus(NavigationDirection::Left);
    QCOMPARE(distances.focusedPane(), y);
}

void SplitModelTests::leafCacheKeepsFirstViewAndDetaches()
{
    QObject parent;
    // A QPointer turns null when its object is destroyed, so the checks at the end can tell which
    // views were deleted. The parent is still alive at that point and cannot be the cause.
    QPointer<QObject> first = new QObject(&parent);
    QPointer<QObject> second = new QObject(&parent);
    QPointer<QObject> kept = new QObject(&parent);
    const QUuid tab = QUuid::createUuid(), other = QUuid::createUuid();
    {
        PaneLeafCache cache;
        cache.registerLeaf(first, tab);
        // A second view for the same tab is ignored: the cache neither replaces the first nor
        // takes charge of the newcomer, which stays with its parent.
        cache.registerLeaf(second, tab);
        QCOMPARE(cache.leaf(tab), first.data());
        cache.evict(QUuid::createUuid()); // no entry: nothing happens
        cache.evict(tab);
        // The entry is gone at once, whether or not the view itself has been destroyed yet.
        QVERIFY(!cache.leaf(tab));
        cache.registerLeaf(kept, other);
    }
    // No event loop runs here, so an object passed to deleteLater would live on until its event is
    // delivered. This delivers such events now, before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);  // evicted
    QVERIFY(second);  // never stored
    QVERIFY(!kept);   // detached when the cache went
}

void SplitModelTests::randomOperationsKeepTheInvariants()
{
    // The fixed seed makes each run take the same steps, so a failure can be repeated. Adding or
    // removing a call to random changes all the steps after it.
    QRandomGenerator random(20261212);
    PanorelConfiguration configuration = plainConfiguration();
    configuration.placeholderTab = PanorelConfiguration::defaultPlaceholderTab;
    PanorelController controller(configuration);
    for (int step = 0; step < 600; ++step) {
        // Both lists are read again at each step because the step before may have closed panes or
        // tabs. The pane list must not be empty for the pick below, which the checks at the end of
        // each step ensure.
        const QList<PaneID> panes = controller.allPaneIds();
        const QList<TabID> tabs = controller.allTabIds();
        const PaneID somePane = panes.at(random.bounded(int(panes.size())));
        // With no tabs left there is nothing to pick, and the cases that need a tab do nothing in
        // that step.
        const auto someTab = tabs.isEmpty() ? std::optional<TabID>() : tabs.at(random.bounded(int(tabs.size())));
        const auto orientation = random.bounded(2) ? SplitOrientation::Horizontal : SplitOrientation::Vertical;
        switch (random.bounded(10)) {
        case 0:
            controller.createTab(tabNamed(QStringLiteral("t%1").arg(step), QString(), somePane));
            break;
        case 1:
            // The typed empty optional selects the overload that may take a new tab; case 2 passes
            // the id of an existing tab instead.
            controller.splitPane(somePane, orientation, std::optional<Tab>(), random.bounded(2));
            break;
        case 2:
            if (someTab)
                controller.splitPane(somePane, orientation, *someTab, random.bounded(2));
            break;
        case 3:
            controller.closePane(somePane);
            break;
        case 4:
            // The index runs from 0 to 3 and the target may be the tab's own pane, so moves beyond
            // the end of the list and within one pane occur as well.
            if (someTab)
                controller.moveTab(*someTab, somePane, random.bounded(4));
            break;
        case 5:
            controller.togglePaneZoom(somePane);
            break;
        case 6:
            if (someTab)
                controller.selectTab(*someTab);
            break;
        case 7:
            if (someTab)
                controller.closeTab(*someTab);
            break;
        case 8: {
            // Reaches into the controller's own tree, because the ids of splits are needed here.
            const auto splits = SplitViewController::collectSplits(internals(controller).internalController->rootNode());
            // bounded(1.4) - 0.2 gives ratios from -0.2 up to just under 1.2. Many lie outside 0.1
            // to 0.9, so the range check below tests that the controller clamps them.
            if (!splits.isEmpty())
                controller.setDividerPosition(random.bounded(1.4) - 0.2, splits.first()->id(), false);
            break;
        }
        case 9:
            controller.navigateFocus(NavigationDirection(random.bounded(4)));
            break;
        }

        // The checks run after each step, and a failed one ends the test, so it points at the
        // operation that broke the rule.
        const SplitNode &root = internals(controller).internalController->rootNode();
        const QList<PaneID> ids = root.allPaneIds();
        QVERIFY(!ids.isEmpty());
        // A set drops duplicates, so equal sizes mean that no id occurs twice.
        QCOMPARE(QSet<PaneID>(ids.cbegin(), ids.cend()).size(), ids.size()); // no pane twice
        const QList<TabID> tabIds = controller.allTabIds();
        QCOMPARE(QSet<TabID>(tabIds.cbegin(), tabIds.cend()).size(), tabIds.size()); // no tab twice
        const auto focus = controller.focusedPaneId();
        QVERIFY2(focus && ids.contains(*focus), "the focus is always a pane of the tree");
        // No zoom is fine, but a zoomed pane must still be in the tree, also after steps that
        // closed or split panes.
        if (const auto zoomed = controller.zoomedPaneId())
            QVERIFY(ids.contains(*zoomed));
        for (const auto &split : SplitViewController::collectSplits(root)) {
            // Holds for new splits, which start at 0.5, and for dividers moved by case 8.
            QVERIFY(split->dividerPosition() >= 0.1 && split->dividerPosition() <= 0.9);
            QVERIFY(split->first() != split->second());
        }
        for (const auto &pane : root.allPanes()) {
            const auto selected = pane->selectedTabId();
            // A pane has a selected tab exactly when it has tabs, and the selected id must be one
            // of them. A close or a move that takes the selected tab away has to choose another or
            // clear the selection.
            QCOMPARE(selected.has_value(), !pane->tabs().isEmpty());
            if (selected)
                QVERIFY(pane->indexOfTab(*selected) >= 0);
        }
    }
}
