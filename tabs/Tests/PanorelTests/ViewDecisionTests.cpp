/*
 * Checks the calculations that the split and pane views rely on, without creating the views: where
 * panes and dividers are placed, which splits animate in, how a divider drag changes the ratio,
 * where a drop is highlighted and which tab contents are built, shown and active. The placement
 * and animation tests drive a real split model and pass its tree to the code under test. The
 * animation and content tests keep one object or one set of inputs and change it step by step, so
 * later checks depend on earlier lines.
 */
#include "PanorelTests.h"

#include "Recorders.h"

#include "Panorel/Internal/Views/DividerGeometry.h"
#include "Panorel/Internal/Views/FlatSplitPlacement.h"
#include "Panorel/Internal/Views/PaneContentPlan.h"
#include "Panorel/Internal/Views/PaneDropHighlight.h"
#include "Panorel/Internal/Views/SplitEntryAnimations.h"

#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

std::shared_ptr<PaneState> paneWith(const QStringList &titles, std::optional<QUuid> selected = std::nullopt)
{
    QList<TabItem> tabs;
    for (const QString &title : titles)
        tabs.append(makeItem(title));
    return std::make_shared<PaneState>(PaneID(), tabs, selected);
}

// Lists the titles of the slots that pass the test, in plan order. The test is a plain function
// pointer, so lambdas passed here must not capture anything.
QStringList slotTitles(const PaneContentPlan &plan, bool (*keep)(const PaneContentPlan::Slot &))
{
    QStringList result;
    for (const auto &slot : plan.contents) {
        if (keep(slot))
            result.append(slot.tab.title);
    }
    return result;
}

} // namespace

void ViewDecisionTests::placementParksPanesOutsideTheZoom()
{
    SplitViewController model;
    const PaneID first = model.rootNode().pane()->id();
    model.splitPane(first, SplitOrientation::Horizontal, std::nullopt, false);
    // The new pane has the focus after a split, which is how its id is obtained. The second split
    // then divides this pane, leaving the first one at full height.
    const PaneID second = model.focusedPane()->id();
    model.splitPane(second, SplitOrientation::Vertical, std::nullopt, false);
    const PaneID third = model.focusedPane()->id();

    const auto whole = FlatSplitPlacement::place(model, QSizeF(801, 601));
    QCOMPARE(whole.panes.size(), 3);
    QCOMPARE(whole.dividers.size(), 2);
    // One point of the 801 goes to the divider, and the remaining 800 are shared equally, so the
    // first pane is 400 wide.
    QCOMPARE(whole.panes.at(0).rect, QRectF(0, 0, 400, 601));
    QVERIFY(std::all_of(whole.panes.cbegin(), whole.panes.cend(), [](const auto &p) { return p.isShown; }));

    // A zoomed pane fills the area; the others keep their place in the list, parked off screen.
    QVERIFY(model.togglePaneZoom(second));
    const auto zoomed = FlatSplitPlacement::place(model, QSizeF(800, 600));
    QCOMPARE(zoomed.panes.size(), 3);
    QVERIFY(zoomed.dividers.isEmpty());
    for (const auto &placed : zoomed.panes) {
        const bool isZoomed = placed.pane->id() == second;
        QCOMPARE(placed.isShown, isZoomed);
        // Parked panes get the full size of the area, like the zoomed one, and differ just in
        // their position far to the left.
        QCOMPARE(placed.rect, isZoomed ? QRectF(0, 0, 800, 600) : QRectF(-100000, 0, 800, 600));
    }
    // A parked pane keeps a size of at least one point in an area without room.
    QCOMPARE(FlatSplitPlacement::place(model, QSizeF(0, 0)).panes.at(0).rect, QRectF(-100000, 0, 1, 1));

    // A zoomed id no longer in the tree shows the whole tree.
    model.setZoomedPaneId(PaneID());
    QCOMPARE(FlatSplitPlacement::place(model, QSizeF(800, 600)).dividers.size(), 2);
    Q_UNUSED(third);
}

void ViewDecisionTests::entryAnimationsStartOnlyForNewSplits()
{
    SplitViewController model;
    const PaneID first = model.rootNode().pane()->id();
    SplitEntryAnimations animations;
    // The tree is still a single pane, so there is no split to animate.
    QVERIFY(animations.sync(SplitViewController::collectSplits(model.rootNode()), true).isEmpty());

    const auto split = model.splitPane(first, SplitOrientation::Horizontal, std::nullopt, false);
    auto starts = animations.sync(SplitViewController::collectSplits(model.rootNode()), true);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().splitId, split->id());
    QCOMPARE(starts.first().from, 1.0); // the new pane grows in from the trailing edge
    // The split is presented at the starting ratio at once, so the new pane has no width until the
    // animation moves. The sync has also taken the origin off the split, which keeps the animation
    // from starting twice.
    QCOMPARE(animations.presentedRatio(split->id()), std::optional<qreal>(1.0));
    QVERIFY(!split->animationOrigin());
    // A split already seen is not looked at again.
    QVERIFY(animations.sync(SplitViewController::collectSplits(model.rootNode()), true).isEmpty());

    // The end of the animation gives the split back its model ratio, unless it was replaced.
    animations.setPresentedRatio(split->id(), 0.4);
    animations.finish(split->id());
    QVERIFY(animations.presentedRatio(split->id()));
    animations.setPresentedRatio(split->id(), SplitEntryAnimations::targetRatio);
    animations.finish(split->id());
    QVERIFY(!animations.presentedRatio(split->id()));

    // With animations off the origin is still consumed; a split leaving the tree is forgotten.
    const auto inserted = model.splitPane(first, SplitOrientation::Vertical, std::nullopt, true);
    // A presented ratio is set again so that its disappearance can be observed. Closing the last
    // pane removes this split from the tree, while the newly inserted one remains.
    animations.setPresentedRatio(split->id(), 0.2);
    model.closePane(model.rootNode().allPaneIds().last());
    QVERIFY(animations.sync(SplitViewController::collectSplits(model.rootNode()), false).isEmpty());
    QVERIFY(!inserted->animationOrigin());
    QVERIFY(!animations.presentedRatio(split->id()));

    // A split opening on the leading side starts at ratio 0; a restored split never animates.
    SplitEntryAnimations fresh;
    auto leading = std::make_shared<SplitState>(QUuid::createUuid(), SplitOrientation::Horizontal,
                                                SplitNode(paneWith({})), SplitNode(paneWith({})), 0.5,
                                                SplitAnimationOrigin::FromFirst);
    auto restored = std::make_shared<SplitState>(QUuid::createUuid(), SplitOrientation::Horizontal,
                                                 SplitNode(paneWith({})), SplitNode(paneWith({})), 0.5, std::nullopt);
    // Both splits are new to this object and differ in their origin: the one without an origin
    // gives no start.
    starts = fresh.sync({leading, restored}, true);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().from, 0.0);
}

void ViewDecisionTests::dividerDragRatio_data()
{
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("delta");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<qreal>("minimum");
    QTest::addColumn<qreal>("expected"); // negative: no change

    // The start ratio is turned into a position, moved and turned back: 0.5 of 1000 is 500, plus
    // 100 is 600, so 0.6. In the next row 1200 is held at 1000 - 100 = 900, and after that 400 +
    // 95 = 495 is close enough to the middle to become 0.5.
    QTest::newRow("free move") << 0.5 << 100.0 << 1000.0 << 100.0 << 0.6;
    QTest::newRow("stops at the minimum") << 0.5 << 700.0 << 1000.0 << 100.0 << 0.9;
    QTest::newRow("near the middle snaps") << 0.4 << 95.0 << 1000.0 << 100.0 << 0.5;
    // Two minimums of 100 use up all 200 points, so the middle is the one position left.
    QTest::newRow("no room beyond both minimums") << 0.5 << 60.0 << 200.0 << 100.0 << 0.5;
    QTest::newRow("no room at all") << 0.5 << 10.0 << 0.0 << 100.0 << -1.0;
}

void ViewDecisionTests::dividerDragRatio()
{
    QFETCH(qreal, start);
    QFETCH(qreal, delta);
    QFETCH(qreal, available);
    QFETCH(qreal, minimum);
    QFETCH(qreal, expected);
    const auto ratio = DividerGeometry::dragRatio(start, delta, available, minimum);
    if (expected < 0) {
        // With no length to divide by there is no ratio, and the caller must keep the present one.
        QVERIFY(!ratio);
    } else {
        QVERIFY(ratio);
        QVERIFY(qFuzzyCompare(*ratio, expected));
    }
}

void ViewDecisionTests::dividerHitAreaAndLine()
{
    const QRectF seam(400, 0, 1, 600);
    // The seam is widened by 5 points on both sides across its direction: 400 - 5 = 395, and 1 +
    // 10 = 11. Its length is unchanged. The line is then drawn in the middle of that area, at (11
    // - 1) / 2 = 5.
    QCOMPARE(DividerGeometry::hitRect(seam, SplitOrientation::Horizontal), QRectF(395, 0, 11, 600));
    QCOMPARE(DividerGeometry::hitRect(QRectF(0, 300, 800, 1), SplitOrientation::Vertical), QRectF(0, 295, 800, 11));
    QCOMPARE(DividerGeometry::lineRect(QSizeF(11, 600), SplitOrientation::Horizontal, 1), QRectF(5, 0, 1, 600));
    QCOMPARE(DividerGeometry::lineRect(QSizeF(800, 11), SplitOrientation::Vertical, 1), QRectF(0, 5, 800, 1));
    // Dragging down moves a line between panes above and below down.
    QCOMPARE(DividerGeometry::axisDelta(QPointF(10, 10), QPointF(40, 30), SplitOrientation::Vertical), 20.0);
    QCOMPARE(DividerGeometry::axisDelta(QPointF(10, 10), QPointF(40, 30), SplitOrientation::Horizontal), 30.0);
}

void ViewDecisionTests::dropHighlightRects_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QRectF>("rect");
    // In an area of 400 by 300 a margin of 4 on all sides leaves 392 by 292. The side zones take
    // half of that, 196 or 146, so the right zone starts at 4 + 196 = 200 and the bottom zone at 4
    // + 146 = 150.
    QTest::newRow("center") << int(DropZone::Center) << QRectF(4, 4, 392, 292);
    QTest::newRow("left") << int(DropZone::Left) << QRectF(4, 4, 196, 292);
    QTest::newRow("right") << int(DropZone::Right) << QRectF(200, 4, 196, 292);
    QTest::newRow("top") << int(DropZone::Top) << QRectF(4, 4, 392, 146);
    QTest::newRow("bottom") << int(DropZone::Bottom) << QRectF(4, 150, 392, 146);
}

void ViewDecisionTests::dropHighlightRects()
{
    QFETCH(int, zone);
    QFETCH(QRectF, rect);
    QCOMPARE(PaneDropHighlight::rect(DropZone(zone), QSizeF(400, 300)), rect);
}

// A slot can be built, shown and active independently: built contents exist, one of them may be
// shown, and it is active when its pane also has the focus in an interactive area.
void ViewDecisionTests::contentPlan()
{
    const auto pane = paneWith({"one", "two", "three"});
    const QUuid two = pane->tabs().at(1).id;
    pane->selectTab(two);
    const auto built = [](const PaneContentPlan::Slot &s) { return s.isBuilt; };
    const auto shown = [](const PaneContentPlan::Slot &s) { return s.isShown; };
    const auto active = [](const PaneContentPlan::Slot &s) { return s.isContentActive; };

    PaneContentPlan::Inputs inputs;
    inputs.lifecycle = ContentViewLifecycle::KeepAllAlive;
    inputs.lazyTabMounting = true;
    inputs.isFocused = true;
    auto plan = PaneContentPlan::plan(*pane, inputs);
    // No tab is listed as mounted yet, but the selected one is built anyway; lazy mounting leaves
    // out the others.
    QCOMPARE(slotTitles(plan, built), QStringList{"two"});
    QCOMPARE(slotTitles(plan, active), QStringList{"two"});

    // The earlier tab stays built after the selection moves on because it is listed as mounted, so
    // returning to it finds its content alive.
    inputs.mountedTabIds = {two, pane->tabs().at(2).id};
    pane->selectTab(pane->tabs().at(2).id);
    plan = PaneContentPlan::plan(*pane, inputs);
    QCOMPARE(slotTitles(plan, built), (QStringList{"two", "three"}));
    QCOMPARE(slotTitles(plan, shown), QStringList{"three"});

    // Without lazy mounting all three tabs are built at once, whatever the mounted list says.
    inputs.lazyTabMounting = false;
    inputs.isInteractive = false; // nothing is live in an area that is not shown
    plan = PaneContentPlan::plan(*pane, inputs);
    QCOMPARE(slotTitles(plan, built), (QStringList{"one", "two", "three"}));
    QVERIFY(slotTitles(plan, active).isEmpty());

    // A selection naming no tab: the first tab shows when contents are recreated, none when kept.
    pane->setSelectedTabId(QUuid::createUuid());
    plan = PaneContentPlan::plan(*pane, inputs);
    QVERIFY(slotTitles(plan, shown).isEmpty());
    inputs.lifecycle = ContentViewLifecycle::RecreateOnSwitch;
    inputs.isInteractive = true;
    plan = PaneContentPlan::plan(*pane, inputs);
    QCOMPARE(slotTitles(plan, shown), QStringList{"one"});
    QCOMPARE(slotTitles(plan, active), QStringList{"one"});
    // The first tab is still the one to show, but without focus it is not active.
    inputs.isFocused = false;
    QVERIFY(slotTitles(PaneContentPlan::plan(*pane, inputs), active).isEmpty());

    // An empty pane shows its empty view, live when focused in an interactive area.
    const auto empty = paneWith({});
    // The focus was switched off in the step before and must be restored here for the empty view
    // to be active.
    inputs.isFocused = true;
    plan = PaneContentPlan::plan(*empty, inputs);
    QVERIFY(plan.showsEmptyPane && plan.emptyPaneIsActive && plan.contents.isEmpty());
    inputs.isFocused = false;
    QVERIFY(!PaneContentPlan::plan(*empty, inputs).emptyPaneIsActive);
}
