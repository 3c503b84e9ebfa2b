/*
 * Covers how a drop on a pane becomes a zone and then an action, and how the tab strip divides its
 * width. Cursor tests map a point to a DropZone, and the drop tests pass zones to the controller,
 * which moves a tab, splits a pane or asks a handler. Strip tests often work in two steps, where
 * sizeThatFits fills a cache with widths and placeSubviews uses it, so the order of calls in them
 * matters.
 */
#include "EngineApiTests.h"

#include "Recorders.h"

#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Internal/Views/TabBarLayout.h"

#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

// QFETCH and addColumn need DropZone as a metatype. The macro has to stand at global scope and
// before its first use.
Q_DECLARE_METATYPE(Panorel::DropZone)

namespace {

// A drop view whose window coordinates are offset by a fixed amount.
class OffsetDropView final : public PaneDropView
{
public:
    // Window point (110, 300) becomes (10, 200) in the view, so a test can tell whether the cursor
    // was mapped before a zone was chosen.
    QPointF mapFromWindow(const QPointF &windowPoint) const override { return windowPoint - QPointF(100, 100); }
    QSizeF boundsSize() const override { return QSizeF(400, 400); }
};

} // namespace

void StripAndDropTests::dropZoneFromCursor_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<DropZone>("zone");
    // A quarter of 100 is 25, yet x 50 counts as Left, so a narrow pane has wider bands than a
    // quarter. Even its middle is no centre.
    QTest::newRow("narrow pane, left") << QSizeF(100, 400) << QPointF(50, 200) << true << DropZone::Left;
    QTest::newRow("narrow pane, right") << QSizeF(100, 400) << QPointF(90, 200) << true << DropZone::Right;
    QTest::newRow("corner is a side") << QSizeF(400, 400) << QPointF(50, 50) << true << DropZone::Left;
    QTest::newRow("top when flipped") << QSizeF(400, 400) << QPointF(200, 50) << true << DropZone::Top;
    QTest::newRow("bottom when not flipped") << QSizeF(400, 400) << QPointF(200, 50) << false << DropZone::Bottom;
    QTest::newRow("centre") << QSizeF(400, 400) << QPointF(200, 200) << true << DropZone::Center;
    // The right band of a 400 wide pane starts at 300, and the edge itself still belongs to the
    // centre.
    QTest::newRow("on the inner edge") << QSizeF(400, 400) << QPointF(300, 200) << true << DropZone::Center;
    QTest::newRow("just past it") << QSizeF(400, 400) << QPointF(301, 200) << true << DropZone::Right;
    // A quarter of 1000 is 250, so x 240 is Left and, in the next row, y 900 is past 750 and
    // Bottom. Fixed bands of 80 would call both the centre.
    QTest::newRow("bands are a quarter") << QSizeF(1000, 1000) << QPointF(240, 500) << true << DropZone::Left;
    QTest::newRow("not eighty") << QSizeF(1000, 1000) << QPointF(500, 900) << true << DropZone::Bottom;
}

void StripAndDropTests::dropZoneFromCursor()
{
    QFETCH(QSizeF, size);
    QFETCH(QPointF, point);
    QFETCH(bool, flipped);
    QFETCH(DropZone, zone);
    QCOMPARE(DropZones::fromPaneCursor(point, size, flipped), zone);
    // Top splits vertically, so the panes are stacked. Left puts the new pane first and bottom
    // puts it second, while centre has no orientation because it adds to the pane without a split.
    QCOMPARE(DropZones::orientation(DropZone::Top), std::optional<SplitOrientation>(SplitOrientation::Vertical));
    QVERIFY(DropZones::insertsFirst(DropZone::Left) && !DropZones::insertsFirst(DropZone::Bottom));
    QVERIFY(!DropZones::orientation(DropZone::Center));
}

void StripAndDropTests::tabStripWidths()
{
    TabBarLayout layout;
    layout.minTabWidth = 100;
    layout.maxTabWidth = 220;
    layout.expandToFill = false;
    auto cache = TabBarLayout::makeCache();
    QCOMPARE(layout.sizeThatFits(std::nullopt, {}, cache), QSizeF(0, 26));
    QCOMPARE(layout.sizeThatFits(1000, {30}, cache), QSizeF(1000, 30));
    // The cap of 220 holds while expandToFill is off; with it on, one tab takes the full 1000.
    QCOMPARE(cache.tabWidths, QList<qreal>{220});
    layout.expandToFill = true;
    layout.sizeThatFits(1000, {30}, cache);
    QCOMPARE(cache.tabWidths, QList<qreal>{1000});

    layout.spacing = 2;
    // Without a proposed width each tab asks for its minimum: 3 * 100 plus two gaps of 2 is 304.
    QCOMPARE(layout.sizeThatFits(std::nullopt, {30, 30, 30}, cache).width(), 3 * 100.0 + 2 * 2);

    layout.spacing = 0;
    layout.sizeThatFits(600, {30, 30, 30}, cache);
    layout.liftedTabIndex = 1;
    layout.sizeThatFits(600, {30, 30, 30}, cache);
    // The lifted tab shrinks to 0, but the others keep 600 / 3 = 200 and do not grow into the
    // space.
    QCOMPARE(cache.tabWidths, (QList<qreal>{200, 0, 200}));
    layout.liftedTabIndex.reset();

    layout.dropTargetIndex = 0;
    layout.sizeThatFits(600, {30, 30, 30}, cache);
    // A drop target counts as a fourth slot, 600 / 4 = 150. At index 0 it opens before the first
    // tab, which moves to x 150; at index 3 the first tab stays at 0.
    QCOMPARE(cache.tabWidths, (QList<qreal>{150, 150, 150}));
    const auto shifted = layout.placeSubviews(QRectF(0, 0, 600, 30), 3, cache);
    QCOMPARE(shifted.first().leadingCenter, QPointF(150, 15));
    layout.dropTargetIndex = 3;
    const auto unshifted = layout.placeSubviews(QRectF(0, 0, 600, 30), 3, cache);
    QCOMPARE(unshifted.first().leadingCenter.x(), 0.0);

    // A four-slot width below the minimum: tabs keep the minimum, the opened slot is narrower.
    layout.dropTargetIndex = 0;
    layout.sizeThatFits(300, {30, 30, 30}, cache);
    QCOMPARE(cache.tabWidths.first(), 100.0);
    const auto narrow = layout.placeSubviews(QRectF(0, 0, 300, 30), 3, cache);
    QCOMPARE(narrow.first().leadingCenter.x(), 75.0);

    // A stale cache is ignored: widths come from the placement width.
    layout.dropTargetIndex.reset();
    const auto recomputed = layout.placeSubviews(QRectF(0, 0, 400, 30), 2, cache);
    QCOMPARE(recomputed.at(1).proposedSize.width(), 200.0);
}

void StripAndDropTests::insertionWidths()
{
    TabWidthCalculator calculator{0, 220, 100, true};
    // At progress 0 the new tab has no width, and the other two share the strip as if it were
    // absent: 600 / 2 = 300.
    const auto start = calculator.insertionWidths(600, 3, 2, std::nullopt, 0);
    QCOMPARE(start.widths, (QList<qreal>{300, 300, 0}));
    QCOMPARE(start.spacings.at(2), 0.0);
    const auto sameAsLifted = calculator.insertionWidths(600, 3, 1, 1, 0.5);
    // The final width is 600 / 3 = 200, and half progress gives 100; the lift alone would give 0.
    QCOMPARE(sameAsLifted.widths.at(1), 100.0); // the insertion rule wins over the lift
    QVERIFY(calculator.insertionWidths(600, 0, 0, std::nullopt, 0).widths.isEmpty());

    TabBarLayout layout;
    layout.minTabWidth = 100;
    layout.insertedTabIndex = 2;
    layout.insertionProgress = 0;
    const auto growing = layout.placeSubviews(QRectF(0, 0, 600, 30), 3, {});
    QCOMPARE(growing.at(2).proposedSize.width(), 0.0);
    QCOMPARE(growing.at(1).proposedSize.width(), 300.0);
    layout.insertionProgress = 1;
    const auto done = layout.placeSubviews(QRectF(0, 0, 600, 30), 3, {});
    QCOMPARE(done.at(2).proposedSize.width(), 200.0);
}

void StripAndDropTests::tabDropsInsideTheArea()
{
    Area area;
    const TabID a = area.open("A");
    const TabID b = area.open("B");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("C")));
    SplitViewController &model = *internals(area.controller).internalController;
    // Looks the item up in the live tree on each call, since drops change it. The tab must still
    // be in the left pane at that moment.
    const auto itemOf = [&](const TabID &id) {
        const auto pane = model.rootNode().findPane(left);
        return pane->tabs().at(pane->indexOfTab(id.uuid()));
    };

    model.beginTabDrag(itemOf(a), left);
    QCOMPARE(model.dragGeneration(), 1);
    // No mime data is needed for a drag that began in this area; the model's drag state names the
    // tab. A drop on its own pane is accepted, moves nothing out and still ends the drag.
    QVERIFY(area.controller.handlePaneContentTabDrop(nullptr, left, DropZone::Center));
    QVERIFY(!model.draggingTab() && !model.activeDragTab && !model.dragSourcePaneId());
    QCOMPARE(area.controller.tabs(left).size(), 2);

    model.beginTabDrag(itemOf(a), left);
    QVERIFY(area.controller.handlePaneContentTabDrop(nullptr, right, DropZone::Center));
    QCOMPARE(titles(area.controller.tabs(right)), (QStringList{"C", "A"}));

    model.beginTabDrag(itemOf(b), left);
    // A side zone splits the target. B was the last tab of the left pane, so that pane closes and
    // two remain: the new one and right.
    QVERIFY(area.controller.handlePaneContentTabDrop(nullptr, right, DropZone::Left));
    const SplitNode rightNode = *model.rootNode().findNode(right);
    const auto parent = SplitViewController::collectSplits(model.rootNode()).last();
    QCOMPARE(parent->orientation(), SplitOrientation::Horizontal);
    QCOMPARE(parent->second(), rightNode); // the new pane went first
    QCOMPARE(model.dragGeneration(), 3);
    QCOMPARE(area.controller.allPaneIds().size(), 2); // the emptied left pane closed
}

void StripAndDropTests::tabDropsFromElsewhere()
{
    Area area;
    area.open("A");
    const PaneID target = area.firstPane();
    const TabItem foreignTab = makeItem("foreign");
    const QUuid sourcePane = QUuid::createUuid();
    QMimeData data;
    TabTransferData::writeDrag(data, foreignTab, sourcePane);

    // The area does not hold this tab, so it needs onExternalTabDrop to take it in and refuses the
    // drop while no handler is set.
    QVERIFY(!area.controller.handlePaneContentTabDrop(&data, target, DropZone::Top)); // no handler
    std::optional<PanorelController::ExternalTabDropRequest> request;
    area.controller.onExternalTabDrop = [&](const PanorelController::ExternalTabDropRequest &r) {
        request = r;
        return true;
    };
    QVERIFY(area.controller.handlePaneContentTabDrop(&data, target, DropZone::Top));
    QCOMPARE(request->tabId, TabID(foreignTab.id));
    QCOMPARE(request->sourcePaneId, PaneID(sourcePane));
    QCOMPARE(request->destination.kind, PanorelController::ExternalTabDropRequest::Destination::Kind::Split);
    QCOMPARE(request->destination.orientation, SplitOrientation::Vertical);
    QVERIFY(request->destination.insertFirst);
    QCOMPARE(request->destination.targetPane, target);

    request.reset();
    QVERIFY(area.controller.handlePaneContentTabDrop(&data, target, DropZone::Center));
    QCOMPARE(request->destination.kind, PanorelController::ExternalTabDropRequest::Destination::Kind::Insert);
    QVERIFY(!request->destination.targetIndex);

    request.reset();
    QMimeData otherProcess;
    // Same tab and pane, but with a process id other than this one. The drop is refused before the
    // handler is asked, which the empty request shows.
    otherProcess.setData(TabTransferData::transferMimeType(),
                         TabTransferData{foreignTab, sourcePane, TabTransferData::currentProcessId() + 1}.toJson());
    QVERIFY(!area.controller.handlePaneContentTabDrop(&otherProcess, target, DropZone::Center));
    QVERIFY(!request);
    QVERIFY(!area.controller.handlePaneContentTabDrop(&otherProcess, target, DropZone::Center));
    QMimeData nothing;
    QVERIFY(!area.controller.handlePaneContentTabDrop(&nothing, target, DropZone::Center));
}

void StripAndDropTests::fileDrops()
{
    Area area;
    const PaneID pane = area.firstPane();
    const QList<QUrl> files{fileUrl("/x.png"), fileUrl("/y.png")};
    OffsetDropView view;
    QVERIFY(!area.controller.handlePaneContentFileURLDrop({}, pane, DropZone::Center, &view, QPointF()));

    // A handler that returns false passes the drop on: it is reported as didDropFileURLs and still
    // counts as handled.
    area.controller.onPaneFileURLDrop = [](const PanorelController::PaneFileURLDropRequest &) { return false; };
    QVERIFY(area.controller.handlePaneContentFileURLDrop(files, pane, DropZone::Left, &view, QPointF(1, 2)));
    QCOMPARE(area.log.calls, QStringList{"didDropFileURLs(2," + shortPane(pane) + ",left,9223372036854775807)"});

    area.log.clear();
    std::optional<PanorelController::PaneFileURLDropRequest> claimed;
    area.controller.onPaneFileURLDrop = [&](const PanorelController::PaneFileURLDropRequest &r) {
        claimed = r;
        return true;
    };
    QVERIFY(area.controller.handlePaneContentFileURLDrop(files, pane, DropZone::Right, &view, QPointF(1, 2)));
    QVERIFY(area.log.calls.isEmpty());
    // The handler gets the cursor in window coordinates; mapped by the view it would be (-99,
    // -99).
    QCOMPARE(claimed->cursorWindowPoint, QPointF(1, 2));
    QCOMPARE(claimed->zone, DropZone::Right);

    PanorelController bare(plainConfiguration());
    QVERIFY(bare.handlePaneContentFileURLDrop(files, bare.allPaneIds().first(), DropZone::Center, nullptr, QPointF()));

    bool asked = false;
    area.controller.willConsumerClaimPaneFileURLDrop = [&](const PanorelController::PaneFileURLDropRequest &r) {
        asked = true;
        return r.zone == DropZone::Center;
    };
    QVERIFY(!area.controller.shouldConsumerClaimPaneContentFileURLDrop({}, pane, &view, QPointF()));
    QVERIFY(!asked);
    // The view maps (300, 300) to (200, 200), the centre of 400 by 400, and (110, 300) to (10,
    // 200), inside the left band of 100. The consumer thus sees a zone already worked out from the
    // cursor.
    QVERIFY(area.controller.shouldConsumerClaimPaneContentFileURLDrop(files, pane, &view, QPointF(300, 300)));
    QVERIFY(!area.controller.shouldConsumerClaimPaneContentFileURLDrop(files, pane, &view, QPointF(110, 300)));

    QMimeData dropped;
    dropped.setUrls({fileUrl("/a.md"), QUrl("https://example.org/"), fileUrl("/b.md")});
    // Addresses that are not local files are left out, and the rest keep their order.
    QCOMPARE(loadFileURLs(dropped), (QList<QUrl>{fileUrl("/a.md"), fileUrl("/b.md")}));
    QVERIFY(loadFileURLs(QMimeData()).isEmpty());
}
