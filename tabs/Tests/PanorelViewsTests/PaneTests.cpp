/*
 * Checks how a pane treats its contents: which pane a press focuses, when contents are built, kept
 * or deleted, when they count as active, and which drags the pane handles itself. Each test builds
 * its own ViewArea, drives it through the controller or through synthetic mouse and drag events,
 * and then reads the resulting widgets, counters and log. The fixture's contents are ContentProbe
 * widgets that count the presses and drag events reaching them, so a test can tell an event the
 * pane took from one it passed on. Deferred deletes are run explicitly before a test checks that a
 * widget has gone.
 */
#include "PanorelViewsTests.h"

#include "ViewFixture.h"
#include "TestSupport/TestWidgets.h"

#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Internal/Views/PaneDropHighlight.h"
#include "PanorelViews/Internal/Views/PaneContentDropHost.h"
#include "PanorelViews/Public/PanorelContent.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

using TestSupport::processDeferredDeletes;

// The caller owns the returned data and has to keep it alive across the sendDrag calls, which are
// handed a reference to it.
std::unique_ptr<QMimeData> filesDrag(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

} // namespace

void PaneTests::focusFollowsPresses()
{
    ViewArea area;
    const TabID a = area.open("A");
    const PaneID left = area.firstPane();
    // The new pane holds B and takes the focus, so the press on A below has a real change to make.
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("B")));
    // The cast is unchecked; it holds because the fixture's contents are ContentProbe widgets,
    // which the press counter below depends on.
    auto *probeA = static_cast<ContentProbe *>(area.content(a));
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(right));

    QTest::mouseClick(probeA, Qt::LeftButton);
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(left));
    QCOMPARE(probeA->presses, 1); // the press still reaches the content

    // A press on an inner child of a content (as a web view takes it) focuses that pane too.
    auto *inner = new QWidget(area.content(area.controller.tabs(right).first().id));
    // The child covers 50 by 50 points of B's content, so the press at (5, 5) lands on the child
    // and not on the content itself. Focus was on the left pane before it, so ending on the right
    // shows that the press was noticed.
    inner->setGeometry(10, 10, 50, 50);
    inner->show();
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(right));

    // Presses in another window, or on a pane of an area that is not shown, focus nothing.
    QWidget other;
    other.resize(100, 100);
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton);
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(right));
    area.controller.setIsInteractive(false);
    // The event is built by hand and sent straight to A's content in the left pane. The right pane
    // is focused at this point, so a press that was wrongly obeyed would show as a move to the
    // left.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), probeA->mapTo(probeA->window(), QPointF(5, 5)),
                      QPointF(), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(probeA, &press);
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(right));
}

void PaneTests::contentLifecycles()
{
    // Every tab keeps its content; with lazy mounting, a content is built when first shown.
    PanorelConfiguration keep = ViewArea::quietConfiguration();
    keep.contentViewLifecycle = ContentViewLifecycle::KeepAllAlive;
    keep.lazyTabMounting = true;
    // Starting hidden lets three tabs open and the selection move to the second before anything is
    // shown. The single build counted after show() is therefore the selected tab's, not one left
    // over from opening the tabs.
    ViewArea lazy(keep, ViewArea::Start::Hidden);
    const TabID one = lazy.open("one"), two = lazy.open("two"), three = lazy.open("three");
    lazy.controller.selectTab(two);
    lazy.view->show();
    QCOMPARE(lazy.built, 1);
    QVERIFY(lazy.content(two) && !lazy.content(one) && !lazy.content(three));
    // QPointer turns null when its widget is deleted, so comparing it with the current content
    // proves that the same widget survived and was not rebuilt.
    QPointer<QWidget> second = lazy.content(two);
    lazy.controller.selectTab(three);
    QCOMPARE(lazy.built, 2);
    QCOMPARE(lazy.content(two), second.data());
    QCOMPARE(second->x(), -100000); // kept, out of sight to the left
    lazy.controller.selectTab(two);
    QCOMPARE(lazy.built, 2);
    // Coming back to the tab moves the kept widget from x = -100000 to fill its parent again, with
    // the build count still at 2.
    QCOMPARE(second->geometry(), lazy.content(two)->parentWidget()->rect());

    // Recreated on switch: only the shown content exists; one the cache keeps comes back.
    PanorelConfiguration recreate = ViewArea::quietConfiguration();
    ViewArea uncached(recreate, ViewArea::Start::Shown, ViewArea::Contents::Uncached);
    const TabID x = uncached.open("x");
    QPointer<QWidget> first = uncached.content(x);
    uncached.open("y");
    // Contents may be removed through deleteLater, which needs the event loop. Without this step
    // the QPointer could still be set although the content is already on its way out.
    processDeferredDeletes();
    QVERIFY(!first);
    QCOMPARE(uncached.built, 2);

    ViewArea cached(recreate);
    const TabID p = cached.open("p");
    QPointer<QWidget> kept = cached.content(p);
    cached.open("q");
    processDeferredDeletes();
    // With the cache the unselected content is hidden, not deleted, even after pending deletes
    // have run. The count of 2 below is one build each for p and q; selecting p again adds none.
    QVERIFY(kept && kept->isHidden());
    cached.controller.selectTab(p);
    QCOMPARE(cached.content(p), kept.data());
    QCOMPARE(cached.built, 2);
}

void PaneTests::contentIsActiveOnlyWhereLive()
{
    PanorelConfiguration keep = ViewArea::quietConfiguration();
    keep.contentViewLifecycle = ContentViewLifecycle::KeepAllAlive;
    ViewArea area(keep);
    // B is opened last and stays selected in the left pane, while A is an unselected tab beside
    // it. The split then moves the focus to C, which gives one content for each case: live,
    // selected but unfocused, and unselected.
    const TabID a = area.open("A"), b = area.open("B");
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("C")));
    const TabID c = area.controller.tabs(right).first().id;
    QVERIFY(panorelContentIsActive(area.content(c)));
    QVERIFY(!panorelContentIsActive(area.content(b))); // selected, but its pane is not focused
    QVERIFY(!panorelContentIsActive(area.content(a)));
    // A content hears each change of its own once.
    QSignalSpy changes(ContentActivity::of(area.content(b)), &ContentActivity::activeChanged);
    area.controller.focusPane(area.firstPane());
    QVERIFY(panorelContentIsActive(area.content(b)));
    QVERIFY(!panorelContentIsActive(area.content(c)));
    area.controller.setIsInteractive(false);
    QVERIFY(!panorelContentIsActive(area.content(b)));
    QCOMPARE(changes, (QList<QVariantList>{{true}, {false}}));
    // A widget that belongs to no area has nothing to make it active, so the answer is false
    // rather than a failure.
    QWidget outside;
    QVERIFY(!panorelContentIsActive(&outside));
}

void PaneTests::dropTargetFollowsTheTabStrip()
{
    PanorelConfiguration autoHide = ViewArea::quietConfiguration();
    autoHide.appearance.autoHideTabBar = true;
    ViewArea area(autoHide);
    area.open("A");
    PaneHost *host = area.host(area.firstPane());
    QCOMPARE(host->dropHost()->geometry(), QRect(0, 0, 800, 600)); // one pane, one tab: no strip
    area.open("B");
    // The strip takes the top 38 points, which leaves 600 - 38 = 562 for the content. The drop
    // host has to match the content area exactly, or drop zones would be offset from what the user
    // sees.
    QCOMPARE(host->dropHost()->geometry(), QRect(0, 38, 800, 562));
    QCOMPARE(host->container()->contentArea()->geometry(), QRect(0, 38, 800, 562));
}

void PaneTests::emptyPaneShowsTheDefaultView()
{
    ViewArea area;
    QWidget *empty = area.host(area.firstPane())->container()->emptyPaneView();
    QVERIFY(qobject_cast<DefaultEmptyPaneView *>(empty));
    QCOMPARE(empty->findChild<QLabel *>("title")->text(), QStringLiteral("No Open Tabs"));
    QVERIFY(!empty->findChild<QLabel *>("symbol")->pixmap().isNull());
    // The placeholder counts as active content too: its pane is the only one and the area is
    // interactive.
    QVERIFY(panorelContentIsActive(empty));
    area.open("A");
    processDeferredDeletes();
    QVERIFY(!area.host(area.firstPane())->container()->emptyPaneView());
}

// Qt Test calls this function first and then runs dragClassification once per row. The kind is
// stored as an int, so the test casts the classifier's result to int before comparing.
void PaneTests::dragClassification_data()
{
    using Kind = PaneContentDropHost::DragKind;
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("inProcess");
    QTest::addColumn<int>("kind");
    QTest::newRow("tab from this process") << true << false << true << int(Kind::TabTransfer);
    QTest::newRow("tab from elsewhere") << true << false << false << int(Kind::ForeignTab);
    // A tab record takes precedence when a drag carries both a record and files.
    QTest::newRow("tab and files") << true << true << true << int(Kind::TabTransfer);
    QTest::newRow("files") << false << true << false << int(Kind::Files);
    QTest::newRow("text") << false << false << false << int(Kind::None);
}

void PaneTests::dragClassification()
{
    QFETCH(bool, tab);
    QFETCH(bool, files);
    QFETCH(bool, inProcess);
    QFETCH(int, kind);
    QMimeData data;
    // Text is present in each row, which shows that it never changes the result when a tab record
    // or files are there as well. In the last row it is the only data and gives None.
    data.setText(QStringLiteral("text"));
    if (tab)
        TabTransferData::writeDrag(data, makeItem("T"), QUuid::createUuid());
    if (files)
        data.setUrls({QUrl::fromLocalFile("/a.md")});
    QCOMPARE(int(PaneContentDropHost::classify(&data, inProcess)), kind);
}

void PaneTests::fileDragsHighlightZonesAndDrop()
{
    ViewArea area;
    const TabID a = area.open("A");
    auto *probe = static_cast<ContentProbe *>(area.content(a));
    PaneContentDropHost *dropHost = area.host(area.firstPane())->dropHost();
    const QSizeF size = dropHost->size();
    const auto files = filesDrag({QUrl::fromLocalFile("/docs/one.md")});

    // The events go to the content widget, as they would in use, and the pane has to catch them
    // first. The area is 800 wide, so x = 400 is the center, 20 the left edge and 780 the right
    // edge; y = 280 is about mid-height.
    QVERIFY(sendDrag(probe, QEvent::DragEnter, QPoint(400, 280), *files));
    QVERIFY(dropHost->isHighlightVisible());
    QCOMPARE(dropHost->highlightTarget(), PaneDropHighlight::rect(DropZone::Center, size));
    QVERIFY(sendDrag(probe, QEvent::DragMove, QPoint(20, 280), *files));
    QCOMPARE(dropHost->highlightTarget(), PaneDropHighlight::rect(DropZone::Left, size));

    // Files the application will take itself show no zone.
    area.controller.willConsumerClaimPaneFileURLDrop = [](const PanorelController::PaneFileURLDropRequest &) {
        return true;
    };
    // The move is still accepted while the application claims the files; only the highlight goes
    // away.
    QVERIFY(sendDrag(probe, QEvent::DragMove, QPoint(20, 280), *files));
    QVERIFY(!dropHost->isHighlightVisible());
    // The claim has to be removed here, because the drop further down is meant to go through the
    // pane's own zones.
    area.controller.willConsumerClaimPaneFileURLDrop = nullptr;

    // Stays empty unless the handler runs, so the check after the drop also proves that the
    // handler was called.
    std::optional<PanorelController::PaneFileURLDropRequest> offered;
    area.controller.onPaneFileURLDrop = [&offered](const PanorelController::PaneFileURLDropRequest &request) {
        offered = request;
        return false; // declined: the delegate hears of the drop
    };
    QVERIFY(sendDrag(probe, QEvent::DragMove, QPoint(780, 280), *files));
    QVERIFY(sendDrag(probe, QEvent::Drop, QPoint(780, 280), *files));
    QVERIFY(offered);
    QCOMPARE(offered->zone, DropZone::Right);
    QCOMPARE(offered->fileURLs, QList<QUrl>{QUrl::fromLocalFile("/docs/one.md")});
    QCOMPARE(area.log.matching("didDropFileURLs").size(), 1);
    QVERIFY(!dropHost->isHighlightVisible());
    QCOMPARE(probe->dragEvents, 0); // the content (a web view) never sees a dropped file

    // URLs that name no local file still show the zone, but the drop is refused.
    const auto web = filesDrag({QUrl("https://example.org/")});
    QVERIFY(sendDrag(probe, QEvent::DragEnter, QPoint(400, 280), *web));
    QVERIFY(dropHost->isHighlightVisible());
    QVERIFY(!sendDrag(probe, QEvent::Drop, QPoint(400, 280), *web));
    // The count is still 1, from the earlier file drop: the refused drop reached neither the
    // delegate nor the content.
    QCOMPARE(area.log.matching("didDropFileURLs").size(), 1);
    QCOMPARE(probe->dragEvents, 0);
}

void PaneTests::otherDragsReachTheContent()
{
    ViewArea area;
    const TabID a = area.open("A");
    auto *probe = static_cast<ContentProbe *>(area.content(a));
    PaneContentDropHost *dropHost = area.host(area.firstPane())->dropHost();

    QMimeData text;
    text.setText(QStringLiteral("words"));
    QVERIFY(sendDrag(probe, QEvent::DragEnter, QPoint(400, 280), text));
    // Exactly one event arrives, so the pane neither swallows the drag nor delivers it twice.
    QCOMPARE(probe->dragEvents, 1);
    QVERIFY(!dropHost->isHighlightVisible());

    // A tab record from a drag this process did not start is refused and goes nowhere.
    QMimeData foreign;
    TabTransferData::writeDrag(foreign, makeItem("T"), QUuid::createUuid());
    // This handler would accept whatever it is offered, so the refusals below come from the drag's
    // origin and not from a missing handler.
    area.controller.onExternalTabDrop = [](const PanorelController::ExternalTabDropRequest &) { return true; };
    QVERIFY(!sendDrag(probe, QEvent::DragEnter, QPoint(400, 280), foreign));
    QVERIFY(!sendDrag(probe, QEvent::Drop, QPoint(400, 280), foreign));
    QVERIFY(!dropHost->isHighlightVisible());
    // Still 1, from the text drag above: the foreign record was stopped before the content.
    QCOMPARE(probe->dragEvents, 1);
}
