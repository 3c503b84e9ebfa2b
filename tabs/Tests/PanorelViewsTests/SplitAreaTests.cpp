#include "PanorelViewsTests.h"

#include "ViewFixture.h"
#include "TestSupport/TestWidgets.h"

#include "PanorelViews/Internal/Views/DividerHandle.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

using TestSupport::processDeferredDeletes;

} // namespace

void SplitAreaTests::contentsSurviveSplitZoomCloseAndRestore()
{
    ViewArea area;
    const TabID a = area.open("A", "/a.md");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("B")));
    const TabID b = area.controller.tabs(right).first().id;
    const PaneID bottom = *area.controller.splitPane(right, SplitOrientation::Vertical,
                                                     std::optional<Tab>(makeTab("C")));
    const TabID c = area.controller.tabs(bottom).first().id;
    QCOMPARE(area.built, 3);
    QCOMPARE(area.layout()->paneHostCount(), 3);
    QCOMPARE(area.layout()->dividerCount(), 2);
    QCOMPARE(area.host(left)->geometry(), QRect(0, 0, 400, 600));
    QCOMPARE(area.host(right)->geometry(), QRect(401, 0, 399, 300));

    // Every pane is a child of the one layout parent; nothing is nested per split.
    QList<QPointer<PaneHost>> hosts;
    for (const PaneID &pane : {left, right, bottom}) {
        hosts.append(area.host(pane));
        QCOMPARE(hosts.last()->parentWidget(), area.layout());
    }
    struct Kept
    {
        TabID tab;
        QPointer<QWidget> content;
        QWidget *parent;
    };
    QList<Kept> kept;
    for (const TabID &tab : {a, b, c})
        kept.append({tab, area.content(tab), area.content(tab)->parentWidget()});
    const auto sameContents = [&](const QList<TabID> &tabs) {
        for (const Kept &entry : std::as_const(kept)) {
            if (!tabs.contains(entry.tab))
                continue;
            if (!entry.content || area.content(entry.tab) != entry.content || entry.content->parentWidget() != entry.parent)
                return false;
        }
        return true;
    };

    // Zoom: the zoomed pane fills the area, the others stay alive off screen, no dividers.
    QVERIFY(area.controller.togglePaneZoom(right));
    QCOMPARE(area.host(right)->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(area.host(left)->geometry(), QRect(-100000, 0, 400, 600)); // parked at its own size
    QVERIFY(area.host(left)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(area.layout()->dividerCount(), 0);
    QVERIFY(area.controller.togglePaneZoom(right));
    QCOMPARE(area.layout()->dividerCount(), 2);
    QVERIFY(!area.host(left)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(sameContents({a, b, c}));

    // Closing a pane takes exactly its host, its divider and its tab's content.
    QVERIFY(area.controller.closePane(bottom));
    processDeferredDeletes();
    QCOMPARE(area.layout()->paneHostCount(), 2);
    QCOMPARE(area.layout()->dividerCount(), 1);
    QVERIFY(!hosts.at(2));
    QVERIFY(!kept.at(2).content);
    QCOMPARE(area.host(left), hosts.at(0).data());
    QCOMPARE(area.host(right), hosts.at(1).data());
    QVERIFY(sameContents({a, b}));

    // Restoring the same layout brings new pane records; hosts and contents stay.
    area.controller.saveLayout();
    QVERIFY(area.controller.restoreTree(*area.store->lastSaved, left.description()));
    processDeferredDeletes();
    QCOMPARE(area.host(left), hosts.at(0).data());
    QCOMPARE(area.host(right), hosts.at(1).data());
    QVERIFY(sameContents({a, b}));
    QCOMPARE(area.built, 3);
}

void SplitAreaTests::dividerDragMovesTheSplitAndSettles()
{
    ViewArea area;
    area.open("A");
    area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal, std::optional<Tab>(makeTab("B")));
    const auto split = internals(area.controller).internalController->rootNode().split();
    DividerHandle *handle = area.layout()->dividerHandle(split->id());
    QVERIFY(handle);
    QCOMPARE(handle->geometry(), QRect(395, 0, 11, 600)); // the 1-point line and 5 points either side
    area.log.clear();

    // Pointer positions in the area; the handle moves under the pointer as it drags.
    const auto at = [handle](const QPoint &inArea) { return handle->mapFromParent(inArea); };
    const QPoint grab = handle->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, at(grab));
    QTest::mouseMove(handle, at(grab + QPoint(100, 0)));
    QVERIFY(qAbs(split->dividerPosition() - (0.5 + 100.0 / 799)) < 1e-9);
    // The handle follows its divider and keeps the drag.
    QCOMPARE(area.layout()->dividerHandle(split->id()), handle);
    QVERIFY(handle->isDragging());
    QVERIFY(area.log.matching("store.setDivider").isEmpty()); // only a settled divider is stored

    // Past the minimum pane width the line stops; it is measured from the start, so back is at once.
    QTest::mouseMove(handle, at(grab + QPoint(500, 0)));
    QVERIFY(qAbs(split->dividerPosition() - (1 - 100.0 / 799)) < 1e-9);
    QTest::mouseMove(handle, at(grab + QPoint(-200, 0)));
    QVERIFY(qAbs(split->dividerPosition() - (0.5 - 200.0 / 799)) < 1e-9);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(grab + QPoint(-200, 0)));
    QVERIFY(!handle->isDragging());
    QCOMPARE(area.log.matching("store.setDivider").size(), 1);
    QCOMPARE(area.host(area.firstPane())->width(), qRound((0.5 - 200.0 / 799) * 799));

    // A release near the middle leaves exactly one half.
    const QPoint now = handle->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, at(now));
    QTest::mouseMove(handle, at(QPoint(403, now.y())));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(QPoint(403, now.y())));
    QCOMPARE(split->dividerPosition(), 0.5);

    // While the area is not interactive the handle is hidden.
    area.controller.setIsInteractive(false);
    QVERIFY(handle->isHidden());
}

void SplitAreaTests::containerPublishesItsFrame()
{
    Area area;
    auto environment = std::make_shared<PanorelEnvironment>();
    environment->panorelController = &area.controller;
    environment->controller = internals(area.controller).internalController;
    int reports = 0;
    SplitAreaSettings settings;
    settings.onGeometryChange = [&reports](const GeometryChange &change) {
        if (change.kind == GeometryChange::Kind::Resized)
            ++reports;
    };
    QWidget window;
    window.resize(500, 400);
    auto *container = new SplitViewContainer(environment, settings, &window);
    container->setGeometry(10, 20, 300, 200);
    SplitViewController &model = *environment->controller;

    window.show();
    QCOMPARE(reports, 1); // the first appearance reports once, with no size change
    QCOMPARE(model.containerFrame(), QRectF(10, 20, 300, 200));

    container->resize(320, 200);
    QCOMPARE(reports, 2);
    QCOMPARE(model.containerFrame(), QRectF(10, 20, 320, 200));
    container->move(30, 40); // a move alone is no new measurement
    QCOMPARE(reports, 2);
    QCOMPARE(model.containerFrame(), QRectF(10, 20, 320, 200));

    const int epoch = container->structureEpoch();
    area.controller.splitPane(std::nullopt, SplitOrientation::Vertical, std::nullopt);
    QCOMPARE(container->structureEpoch(), epoch + 1);

    // A hidden area stops following the tree, and builds from it when shown again.
    container->hide();
    area.controller.closePane(area.controller.allPaneIds().last());
    QCOMPARE(container->structureEpoch(), epoch + 1);
    container->show();
    QCOMPARE(container->flatLayout()->paneHostCount(), 1);
}

void SplitAreaTests::newSplitsShowAtOnceWithoutAnimations()
{
    ViewArea area;
    area.open("A");
    const PaneID created = *area.controller.splitPane(std::nullopt, SplitOrientation::Vertical,
                                                      std::optional<Tab>(makeTab("B")), true);
    const auto split = internals(area.controller).internalController->rootNode().split();
    QVERIFY(!split->animationOrigin()); // consumed even with animations off
    QCOMPARE(area.host(created)->geometry(), QRect(0, 0, 800, 300));
    QCOMPARE(area.host(area.controller.allPaneIds().last())->geometry(), QRect(0, 301, 800, 299));
}
