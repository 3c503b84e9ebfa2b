/*
 * Drives the tab strips of a split area with synthetic mouse, key and drag events, then checks
 * what the controller, the drag model and the item widgets hold afterwards. Tests of a whole strip
 * build a ViewArea, open tabs through its controller and look strips and items up through the
 * helpers below. Events are delivered synchronously, so results are compared right after the send;
 * what is put off to the event loop is waited for with the QTRY macros. The drag runner is static
 * state of TabBarView, so a test that installs one has to remove it before the locals it captures
 * go away.
 */
#include "PanorelViewsTests.h"

#include "ViewFixture.h"

#include "Panorel/Internal/Models/TabTransferData.h"
#include "PanorelViews/Internal/Views/SplitMenuButton.h"
#include "PanorelViews/Internal/Views/TabBarView.h"
#include "PanorelViews/Internal/Views/TabControlShortcutKeyMonitor.h"
#include "PanorelViews/Internal/Views/TabItemView.h"

#include <QAccessible>
#include <QBuffer>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// Goes through the layout as it is at the moment of the call. The pane must have a host then, so a
// pane that has already closed cannot be asked for.
TabBarView *stripOf(const ViewArea &area, const PaneID &pane)
{
    return area.host(pane)->container()->tabBar();
}

// Asks the controller which pane holds the tab and then that pane's strip for the item, so the
// answer stays right after a reorder or a move to another pane. A tab that is in no pane gives
// nullptr.
TabItemView *itemOf(const ViewArea &area, const TabID &tab)
{
    const auto pane = area.paneOf(tab);
    return pane ? stripOf(area, *pane)->tabItem(tab.uuid()) : nullptr;
}

// Takes the position in global coordinates and works out the local one from where the widget is
// now, so a widget that has moved since the last event still sees a steady pointer. The button is
// the one that changed, NoButton for a move, while held is the set still down after the event.
void sendMouseAt(QWidget *to, QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, to->mapFromGlobal(QPointF(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// For positions relative to the widget. The global point is taken from the widget's present place,
// so two calls with the same point differ on screen if the widget moved in between.
void sendMouse(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    sendMouseAt(to, type, to->mapToGlobal(at), button, held);
}

// Presses on the middle of the item, moves the pointer by the steps (each from the press;
// the item itself moves meanwhile) and, unless told not to, releases it there.
void dragItem(QWidget *item, const QList<QPoint> &steps, bool release = true)
{
    // Fixed once, before the press. Taking it again for each step would add the item's own
    // movement to the pointer's.
    const QPoint start = item->mapToGlobal(item->rect().center());
    sendMouseAt(item, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &step : steps)
        sendMouseAt(item, QEvent::MouseMove, start + step, Qt::NoButton, Qt::LeftButton);
    // The release uses the last step, so the list must not be empty. Without it the drag is left
    // open, and the caller can look at the state in mid-drag or end it in another way.
    if (release)
        sendMouseAt(item, QEvent::MouseButtonRelease, start + steps.last(), Qt::LeftButton, Qt::NoButton);
}

// Reads the order from the controller and not from the widgets, so a comparison shows that a
// gesture reached the model.
QStringList titlesIn(const ViewArea &area, const PaneID &pane)
{
    return titles(area.controller.tabs(pane));
}

// Builds the payload of a tab drag without running one. It only fills the mime data; the model
// hears of a drag through beginTabDrag, which tests call separately. The caller owns the data and
// keeps it alive while events refer to it.
std::unique_ptr<QMimeData> tabDrag(const TabItem &tab, const PaneID &source)
{
    auto data = std::make_unique<QMimeData>();
    TabTransferData::writeDrag(*data, tab, source.id());
    return data;
}

// Reaches the model behind the public controller, where the state of a tab drag is kept. The
// reference is good only as long as the area lives.
SplitViewController &modelOf(ViewArea &area)
{
    return *internals(area.controller).internalController;
}

} // namespace

// Covers selecting with the left button and closing with the close button or the middle button,
// with C pinned as the tab that must resist both ways of closing.
void TabStripTests::clicksSelectAndClose()
{
    ViewArea area;
    const TabID a = area.open("A"), b = area.open("B"), c = area.open("C");
    area.controller.updateTab(c, PanorelController::TabUpdate{.isPinned = true});
    TabBarView *strip = stripOf(area, area.firstPane());
    QVERIFY(strip && strip->isVisible());
    QCOMPARE(strip->height(), 38);
    // Equal widths sharing the strip: 800 less the bar's padding, the add button and the row's inset.
    QCOMPARE(strip->tabWidths().value(a.uuid()), (800 - 4 - 32 - 4) / 3.0);

    // C was opened last, so focus landing on A can only come from this click.
    QTest::mouseClick(itemOf(area, a), Qt::LeftButton);
    QCOMPARE(area.controller.focusedTabID(), std::optional<TabID>(a));

    // The close button shows under the pointer, not on a pinned tab.
    TabItemView *item = itemOf(area, b);
    QVERIFY(!item->closeButton()->isVisible());
    // A synthetic enter event stands for the pointer, since no real cursor is moved over the item.
    // The close button is hidden until the item gets it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), item->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(item, &enter);
    QVERIFY(item->closeButton()->isVisible());
    QTest::mouseClick(item->closeButton(), Qt::LeftButton);
    // B is gone, and C stands before A although it was opened last, because pinning moved it to
    // the front.
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"C", "A"}));

    TabItemView *pinned = itemOf(area, c);
    QApplication::sendEvent(pinned, &enter);
    QVERIFY(!pinned->closeButton()->isVisible());
    // Middle click closes an ordinary tab, as the click on A below shows, but it has to leave the
    // pinned one in place.
    QTest::mouseClick(pinned, Qt::MiddleButton);
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"C", "A"}));
    QTest::mouseClick(itemOf(area, a), Qt::MiddleButton);
    QCOMPARE(titlesIn(area, area.firstPane()), QStringList{"C"});
}

// What a click on a strip changes reaches the controller's listeners, in order, and the
// area rebuilds from the structure announcement alone.
void TabStripTests::clicksAreAnnouncedAndTheAreaFollows()
{
    ViewArea area;
    const TabID a = area.open("A");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("B")));
    // The tab made by the split is the last in the list of ids, as its pane comes after the left
    // one.
    const TabID b = area.controller.allTabIds().last();
    QCOMPARE(area.layout()->paneHostCount(), 2);

    // One list for all the signals, so that their order across different signals can be compared
    // and not just their number.
    QStringList heard;
    QObject::connect(&area.controller, &PanorelController::tabAboutToBeDeselected,
                     [&](const Tab &tab, const PaneID &) { heard << "deselecting " + tab.title; });
    QObject::connect(&area.controller, &PanorelController::tabSelected,
                     [&](const Tab &tab, const PaneID &) { heard << "selected " + tab.title; });
    QObject::connect(&area.controller, &PanorelController::paneFocused,
                     [&](const PaneID &pane) { heard << (pane == left ? "focused left" : "focused right"); });
    QObject::connect(&area.controller, &PanorelController::tabRemoved, [&](const TabID &tab, const PaneID &) {
        heard << QStringLiteral("removed %1").arg(tab == a ? "A" : "?");
    });
    QObject::connect(&area.controller, &PanorelController::structureChanged, [&] { heard << "structure"; });
    QSignalSpy focused(&area.controller, &PanorelController::paneFocused);

    // The press focuses the clicked pane; its tab was already the pane's selected one.
    QTest::mouseClick(itemOf(area, a), Qt::LeftButton);
    // The split left the focus on the right pane, so this click has to move it, and exactly one
    // announcement is expected for press and release together.
    QCOMPARE(focused.size(), 1);
    QCOMPARE(focused.at(0).at(0).value<PaneID>(), left);
    QCOMPARE(area.controller.focusedPaneId(), std::optional<PaneID>(left));

    // Closing the left pane's only tab closes the pane; the shown area follows at once.
    QTest::mouseClick(itemOf(area, a), Qt::MiddleButton);
    // The first entry is from the click before, the other three are from the close. There is no
    // selected or deselecting entry, since A was the selected tab of its pane throughout and no
    // other tab there could take over.
    QCOMPARE(heard, (QStringList{"focused left", "removed A", "structure", "focused right"}));
    QCOMPARE(area.controller.allPaneIds(), QList<PaneID>{right});
    QCOMPARE(area.layout()->paneHostCount(), 1);
    QVERIFY(area.host(right));
    // B's content widget must still be found after the rebuild, in the one pane that is left.
    QVERIFY(area.content(b));
}

// An item's handlers act on the tab it shows when they run, whatever the strip's syncs
// changed since the item was made.
void TabStripTests::itemHandlersFollowTheShownTab()
{
    ViewArea area;
    const TabID a = area.open("A"), b = area.open("B"), c = area.open("C");
    area.controller.updateTab(a, PanorelController::TabUpdate{.title = QStringLiteral("A2")});
    // The order goes from A2, B, C to C, A2, B here, and pinning B then brings it to the front.
    // The items were made before these changes, so a handler that had kept its first index or tab
    // data would act wrongly.
    QVERIFY(area.controller.reorderTab(c, 0));
    area.controller.updateTab(b, PanorelController::TabUpdate{.isPinned = true});
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"B", "C", "A2"})); // pinned tabs lead

    area.log.calls.clear();
    QTest::mouseClick(itemOf(area, a), Qt::LeftButton);
    QCOMPARE(area.controller.focusedTabID(), std::optional<TabID>(a));
    // The log was emptied just before the click, so the one entry belongs to it, and a handler run
    // twice would show as two.
    QCOMPARE(area.log.matching("didSelectTab").size(), 1);

    // The strip's own Close Tab: nothing for a tab pinned since its item was made.
    const auto closeFromMenu = [&](const TabID &tab) {
        TabItemView *item = itemOf(area, tab);
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), item->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(item, &request);
        // The newest menu is the last child. The helper runs twice on B's item, and a menu from
        // the first run may still be among the children.
        QMenu *menu = item->findChildren<QMenu *>().last();
        menu->actions().first()->trigger();
        menu->close();
    };
    // Same tab and same item both times: with B pinned the action changes nothing and three tabs
    // remain, and once B is unpinned it closes the tab. The pin is therefore looked at when the
    // action runs.
    closeFromMenu(b);
    QCOMPARE(titlesIn(area, area.firstPane()).size(), 3);
    area.controller.updateTab(b, PanorelController::TabUpdate{.isPinned = false});
    closeFromMenu(b);
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"C", "A2"}));
}

// With no menu supplied by the application the strip offers a single action of its own. The
// request is for A while B is selected, so the action must close the tab that was asked about and
// not the selected one.
void TabStripTests::contextMenuClosesOrIsTheApplications()
{
    ViewArea area;
    const TabID a = area.open("A");
    area.open("B");
    TabItemView *item = itemOf(area, a);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), item->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(item, &request);
    auto *menu = item->findChild<QMenu *>();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Close Tab"));
    // Triggering the action directly stands for a click in the popup, which would need its
    // geometry on screen.
    menu->actions().first()->trigger();
    QCOMPARE(titlesIn(area, area.firstPane()), QStringList{"B"});
}

// The rows sit on both sides of the switching point. Each tab is 760 / 3 = 253.33 wide, so half a
// neighbour is 126.67: 126 falls just short of it and 127 just passes it.
void TabStripTests::reorderBySideways_data()
{
    QTest::addColumn<int>("travel");
    QTest::addColumn<QStringList>("order");
    // Three tabs of 253 points: past half of a neighbour moves one place.
    QTest::newRow("stays") << 126 << QStringList{"A", "B", "C"};
    QTest::newRow("one place") << 127 << QStringList{"B", "A", "C"};
    // The second neighbour is passed at one and a half widths, 253.33 × 1.5 = 380, so 400 carries
    // A over both B and C.
    QTest::newRow("to the end") << 400 << QStringList{"B", "C", "A"};
}

// Drags A to the right by the row's distance and checks the state twice, once with the button
// still down and once after the release, when the order is written.
void TabStripTests::reorderBySideways()
{
    QFETCH(int, travel);
    QFETCH(QStringList, order);
    ViewArea area;
    const TabID a = area.open("A");
    area.open("B");
    area.open("C");
    TabBarView *strip = stripOf(area, area.firstPane());
    // Opening the tabs has filled the log, so it is emptied to leave just what the drag writes.
    area.log.clear();
    // The small vertical drift of 1 and 2 points must not turn the sideways drag into one that
    // leaves the strip.
    dragItem(itemOf(area, a), {QPoint(4, 0), QPoint(travel / 2, 1), QPoint(travel, 2)}, false);
    QVERIFY(strip->reorderState());
    QCOMPARE(area.controller.focusedTabID(), std::optional<TabID>(a)); // the drag's start selects
    // Sent at the item's corner and not where the last move was, so the expected order rests on
    // the moves alone.
    sendMouse(itemOf(area, a), QEvent::MouseButtonRelease, QPoint(), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!strip->reorderState());
    QCOMPARE(titlesIn(area, area.firstPane()), order);
    // The new order reaches the tab store, so it survives a restart.
    QCOMPARE(area.log.matching("store.move").size(), order.first() == "A" ? 0 : 1);
}

// Covers the ways a reorder ends without its release reaching the item. Both have to clear the
// reorder state, or the strip would stay in mid-drag with no button down.
void TabStripTests::reorderEndsWithoutRelease()
{
    ViewArea area;
    const TabID a = area.open("A");
    area.open("B");
    TabBarView *strip = stripOf(area, area.firstPane());
    dragItem(itemOf(area, a), {QPoint(300, 0)}, false);
    QVERIFY(strip->reorderState());
    // Two tabs share 760 points, 380 each, so 300 is past half of B (190) and the place aimed at
    // is index 1. Escape must then drop that target, which is why the order is still A, B.
    QCOMPARE(strip->reorderState()->destinationIndex, 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the window, not to the strip or the item, so cancelling may not depend on
    // which widget has the keyboard focus.
    QApplication::sendEvent(strip->window(), &escape);
    QVERIFY(!strip->reorderState());
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"A", "B"}));

    // A move without the button (its release went elsewhere) ends it too.
    dragItem(itemOf(area, a), {QPoint(300, 0)}, false);
    QVERIFY(strip->reorderState());
    // The event says that no button is held, and that alone tells the strip that the release was
    // missed.
    sendMouse(itemOf(area, a), QEvent::MouseMove, QPoint(20, 5), Qt::NoButton, Qt::NoButton);
    QVERIFY(!strip->reorderState());

    // With reordering off a drag does nothing; a click still selects.
    PanorelConfiguration fixedOrder = ViewArea::quietConfiguration();
    fixedOrder.allowTabReordering = false;
    ViewArea fixed(fixedOrder);
    const TabID x = fixed.open("X");
    fixed.open("Y");
    // Tries both directions in one gesture, sideways and then 40 points down, so neither a reorder
    // nor a lifted tab may come of it. A generation of 0 shows that the model was never told of a
    // drag.
    dragItem(itemOf(fixed, x), {QPoint(300, 0), QPoint(0, 40)});
    QVERIFY(!stripOf(fixed, fixed.firstPane())->reorderState());
    QCOMPARE(modelOf(fixed).dragGeneration(), 0);
    QCOMPARE(titlesIn(fixed, fixed.firstPane()), (QStringList{"X", "Y"}));
    QTest::mouseClick(itemOf(fixed, x), Qt::LeftButton);
    QCOMPARE(fixed.controller.focusedTabID(), std::optional<TabID>(x));
}

// Follows a tab pulled down out of its strip: the reorder gives way to a drag session, the item is
// hidden while that runs, and a drop that nobody takes brings it back.
void TabStripTests::draggingOutLiftsTheTab()
{
    ViewArea area;
    const TabID a = area.open("A");
    area.open("B");
    SplitViewController &model = modelOf(area);
    TabBarView *strip = stripOf(area, area.firstPane());

    std::optional<QByteArray> carried;
    bool liftedWhileRunning = false;
    QSizeF imageSize;
    // The runner is called in place of the system's drag loop, which would block and wait for a
    // real pointer. What it captures is written while the drag is in flight, as the drag itself is
    // just lent to it.
    TabBarView::setDragRunner([&](QDrag &drag) -> Qt::DropAction {
        carried = drag.mimeData()->data(TabTransferData::transferMimeType());
        liftedWhileRunning = !itemOf(area, a)->isVisible() && model.draggingTab() &&
                             strip->tabWidths().value(a.uuid()) == 0.0;
        imageSize = drag.pixmap().deviceIndependentSize();
        return Qt::IgnoreAction; // released over the desktop
    });
    // The steps go straight down, which marks the drag as leaving the strip. No release follows,
    // because the value returned by the runner already ends the session.
    dragItem(itemOf(area, a), {QPoint(0, 10), QPoint(0, 16)}, false);
    // The runner captures locals by reference and the setting is shared by all strips, so it must
    // not outlast this test.
    TabBarView::setDragRunner(nullptr);
    QVERIFY(carried && liftedWhileRunning);
    QCOMPARE(imageSize, QSizeF((800 - 4 - 32 - 4) / 2.0, 26)); // the tab's own width
    QCOMPARE(TabTransferData::fromJson(*carried).value().tab.title, QStringLiteral("A"));
    // The generation goes up with each drag begun, so 1 means that the two moves started a single
    // session.
    QCOMPARE(model.dragGeneration(), 1);
    QVERIFY(!strip->reorderState());
    // The session's end is handled a turn later: the tab is back where it was.
    QTRY_VERIFY(!model.draggingTab());
    // Both the dragged tab and its source pane have to be cleared, since what is left of either
    // would look like a drag still in flight.
    QVERIFY(!model.activeDragTab && !model.dragSourcePaneId());
    QVERIFY(itemOf(area, a)->isVisible());
    QCOMPARE(titlesIn(area, area.firstPane()), (QStringList{"A", "B"}));
}

// A tab whose data cannot be written for transfer must be turned down before the drag starts.
// Otherwise its item would stay hidden, with no session whose end could show it again.
void TabStripTests::untransferableTabLeavesNoDragState()
{
    ViewArea area;
    // A high surrogate without its low partner is not valid UTF-16, so this title has no proper
    // UTF-8 form.
    const TabID broken = area.open(QStringLiteral("Notes ") + QChar(0xD800));
    area.open("B");
    int runs = 0;
    TabBarView::setDragRunner([&runs](QDrag &) {
        ++runs;
        return Qt::IgnoreAction;
    });
    dragItem(itemOf(area, broken), {QPoint(0, 20)}, false);
    TabBarView::setDragRunner(nullptr);
    const SplitViewController &model = modelOf(area);
    QCOMPARE(runs, 0);
    QCOMPARE(model.dragGeneration(), 0);
    // The model keeps its drag state in several places, and each is checked, as a start given up
    // halfway could leave any one of them set.
    QVERIFY(!model.draggingTab() && !model.activeDragTab && !model.dragSourcePaneId() && !model.activeDragSourcePaneId);
    QVERIFY(!stripOf(area, area.firstPane())->reorderState());
    QVERIFY(itemOf(area, broken)->isVisible());
}

// The drop runs inside the source strip's own mouse handling: the runner is called from the item's
// move event, and the drop empties and closes the pane that the item lives in.
void TabStripTests::dropClosingTheSourcePaneKeepsTheDrag()
{
    ViewArea area;
    area.open("A");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("B")));
    const TabID b = area.controller.tabs(right).first().id;
    // A QPointer turns null when its widget is destroyed, which is how the test sees the end of
    // the strip without touching freed memory.
    QPointer<TabBarView> source = stripOf(area, right);
    QVERIFY(source);

    // Drop the only tab of the right pane on the left strip while its drag runs: the right
    // pane closes under the running drag.
    TabBarView::setDragRunner([&](QDrag &drag) -> Qt::DropAction {
        TabBarView *target = stripOf(area, left);
        const QPoint at(700, 15);
        sendDrag(target->scrollArea(), QEvent::DragEnter, at, *drag.mimeData());
        sendDrag(target->scrollArea(), QEvent::Drop, at, *drag.mimeData());
        // Carries out pending deferred deletions now, while the strip's handler is still on the
        // stack. A source strip already queued with deleteLater would be destroyed under the
        // running drag.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Qt::MoveAction;
    });
    dragItem(source->tabItem(b.uuid()), {QPoint(0, 30)}, false);
    TabBarView::setDragRunner(nullptr);
    QCOMPARE(area.controller.allPaneIds(), QList<PaneID>{left});
    // The drop lies far to the right of A, so B is put after it.
    QCOMPARE(titlesIn(area, left), (QStringList{"A", "B"}));
    QTRY_VERIFY(!source); // gone once the drag was over
    QVERIFY(!modelOf(area).draggingTab());
}

// Sends drags straight to the strip's scroll area and follows one strip through a refusal, a move
// within itself, a move from another pane, a drag given up and a drop of files. The steps build on
// each other, as each starts from the order the one before left.
void TabStripTests::dropsOnTheStrip()
{
    ViewArea area;
    const TabID a = area.open("A");
    area.open("B");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("C")));
    SplitViewController &model = modelOf(area);
    TabBarView *strip = stripOf(area, left);
    QWidget *target = strip->scrollArea();

    // A tab record without a drag of this area in flight is refused.
    const auto loose = tabDrag(makeItem("X"), right);
    // The payload is well formed and names a real pane, but beginTabDrag was not called. The
    // record alone is not enough to be let in.
    QVERIFY(!sendDrag(target, QEvent::DragEnter, QPoint(10, 15), *loose));

    // Within its own strip: dropped past the end, the tab goes last.
    const TabItem dragged = TabItem::fromTab(*area.controller.tab(a));
    // Puts the model in the state that a real drag would, which makes the strip accept the payload
    // below.
    model.beginTabDrag(dragged, left);
    const auto own = tabDrag(dragged, left);
    QVERIFY(sendDrag(target, QEvent::DragEnter, QPoint(10, 15), *own));
    QCOMPARE(strip->dropLifecycle(), TabDropLifecycle::Hovering);
    QVERIFY(sendDrag(target, QEvent::DragMove, QPoint(380, 15), *own));
    // The index counts gaps with the dragged tab still in its place: 0 is before A, 1 between A
    // and B, 2 after B. Dropping A at 2 therefore gives B, A and no index out of range.
    QCOMPARE(strip->dropTargetIndex(), std::optional<int>(2));
    QVERIFY(sendDrag(target, QEvent::Drop, QPoint(380, 15), *own));
    QCOMPARE(titlesIn(area, left), (QStringList{"B", "A"}));
    QVERIFY(!model.draggingTab());
    QCOMPARE(strip->dropLifecycle(), TabDropLifecycle::Idle);
    QVERIFY(!strip->dropTargetIndex());

    // From another pane: moved through the controller at the index under the pointer.
    const TabItem fromRight = TabItem::fromTab(area.controller.tabs(right).first());
    model.beginTabDrag(fromRight, right);
    const auto other = tabDrag(fromRight, right);
    // At x = 5 the pointer is in the first half of the first tab, so the gap is index 0 and C
    // lands in front of B and A.
    QVERIFY(sendDrag(target, QEvent::DragEnter, QPoint(5, 15), *other));
    QVERIFY(sendDrag(target, QEvent::Drop, QPoint(5, 15), *other));
    QCOMPARE(titlesIn(area, left), (QStringList{"C", "B", "A"}));
    QCOMPARE(area.controller.allPaneIds(), QList<PaneID>{left}); // the emptied pane closed

    // A drag that ends elsewhere closes the gap it opened.
    model.beginTabDrag(dragged, left);
    // The earlier payload can be used again because A is still a tab of the left pane.
    QVERIFY(sendDrag(target, QEvent::DragEnter, QPoint(10, 15), *own));
    QVERIFY(strip->dropTargetIndex());
    // No drop or leave event reaches the strip here. It has to learn from the model that the drag
    // is over.
    model.endTabDrag();
    QVERIFY(!strip->dropTargetIndex());
    QCOMPARE(strip->dropLifecycle(), TabDropLifecycle::Idle);

    // Files: reported with the insertion index under the pointer, a turn later.
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/docs/one.md")});
    area.log.clear();
    QVERIFY(sendDrag(target, QEvent::DragEnter, QPoint(5, 15), *files));
    QVERIFY(sendDrag(target, QEvent::Drop, QPoint(5, 15), *files));
    // Waits because the report comes from the event loop and not from within the drop. The log was
    // emptied before, so the count is of this drop alone.
    QTRY_COMPARE(area.log.matching("didDropFileURLs").size(), 1);
    QVERIFY(area.log.matching("didDropFileURLs").first().contains(",center,0)"));

    // An area that is not shown takes nothing.
    area.controller.setIsInteractive(false);
    // The same files at the same point were accepted a moment ago, so the refusal comes from the
    // interactive flag alone.
    QVERIFY(!sendDrag(target, QEvent::DragEnter, QPoint(5, 15), *files));
}

// Checks the menu of the add button, then two settings that take it away: splits turned off, and a
// custom menu without entries.
void TabStripTests::addButtonOpensItsMenu()
{
    ViewArea area;
    area.open("A");
    TabBarView *strip = stripOf(area, area.firstPane());
    SplitMenuButton *button = strip->addButton();
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->size(), QSize(24, 24));
    QCOMPARE(button->toolTip(), QStringLiteral("New Tab or Split"));

    // A press without a release, as a full click could not tell a menu opened on the press from
    // one opened on the release.
    sendMouse(button, QEvent::MouseButtonPress, QPoint(12, 12), Qt::LeftButton, Qt::LeftButton);
    QMenu *menu = button->openMenu();
    QVERIFY(menu); // open on the press itself
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Separators have no text of their own and are written as a dash, so the grouping is compared
    // along with the labels.
    QCOMPARE(texts, (QStringList{"New Tab", "-", "Split Right", "Split Down"}));
    QCOMPARE(menu->actions().at(2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+T")));
    menu->actions().at(2)->trigger();
    QCOMPARE(area.controller.allPaneIds().size(), 2);
    menu->hide();

    // Without split buttons there is no button; an empty custom menu opens nothing.
    PanorelConfiguration single = ViewArea::quietConfiguration();
    single.allowSplits = false;
    ViewArea noSplits(single);
    noSplits.open("A");
    QVERIFY(!stripOf(noSplits, noSplits.firstPane())->addButton());

    ViewArea custom;
    // Replaces the view that the constructor made with one that has a menu callback. Size and
    // visibility belonged to the old view, so both are set again, and the tab is opened only after
    // the exchange.
    custom.view = std::make_unique<PanorelView>(&custom.controller, &custom, nullptr,
                                                [](const PaneID &) { return QList<AddMenuEntry>(); });
    custom.view->resize(400, 300);
    custom.view->show();
    custom.open("A");
    SplitMenuButton *emptyButton = stripOf(custom, custom.firstPane())->addButton();
    sendMouse(emptyButton, QEvent::MouseButtonPress, QPoint(12, 12), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!emptyButton->openMenu());
}

// Looks at what the strip passes down to its items: focus as saturation, zoom as an extra button,
// and the state given to assistive technology. The model is changed through the controller each
// time, and the same item has to follow.
void TabStripTests::itemsShowTheirPaneState()
{
    PanorelConfiguration configuration = ViewArea::quietConfiguration();
    configuration.hiddenTitleExtensions = [] { return QSet<QString>{QStringLiteral("md")}; };
    ViewArea area(configuration);
    const TabID a = area.open("Notes.md", "/notes/Notes.md");
    const PaneID left = area.firstPane();
    const PaneID right = *area.controller.splitPane(std::nullopt, SplitOrientation::Horizontal,
                                                    std::optional<Tab>(makeTab("B")));
    TabItemView *item = itemOf(area, a);
    QCOMPARE(item->displayTitle(), QStringLiteral("Notes"));
    // The pane that is not focused is drawn grey.
    QCOMPARE(item->inputs().saturation, 0.0);
    area.controller.focusPane(left);
    QCOMPARE(item->inputs().saturation, 1.0);

    // The exit-zoom button only on the selected tab of the zoomed pane.
    QVERIFY(!item->inputs().showsZoomIndicator);
    area.controller.togglePaneZoom(left);
    QVERIFY(item->inputs().showsZoomIndicator);
    // Zooming the left pane must not mark the right one, although B is the selected tab there.
    QVERIFY(!itemOf(area, area.controller.tabs(right).first().id)->inputs().showsZoomIndicator);
    QVERIFY(item->zoomButton()->isVisible());
    QTest::mouseClick(item->zoomButton(), Qt::LeftButton);
    QVERIFY(!area.controller.zoomedPaneId());

    // Screen readers: the displayed title, the states and whether the tab is selected.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::PageTab);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Notes"));
    QVERIFY(accessible->state().selected);
    area.controller.updateTab(a, PanorelController::TabUpdate{.isDirty = true, .isPinned = true});
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Pinned, Modified"));
    // Opening into the left pane by name selects the new tab there, which takes the selected state
    // away from the first.
    const TabID second = area.open("Other", QString(), left);
    QVERIFY(!accessible->state().selected);
    QVERIFY(QAccessible::queryAccessibleInterface(itemOf(area, second))->state().selected);
}

// Runs the monitor on a plain window without a strip. The modifiers come from a function the test
// controls, so the result does not hang on the keys really held on the machine.
void TabStripTests::shortcutHintsFollowTheHeldModifier()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Qt::KeyboardModifiers held = Qt::NoModifier;
    TabControlShortcutKeyMonitor monitor(nullptr, 20, [&held] { return held; });
    monitor.setVisibility(TabShortcutHintVisibility::OnModifierHold);
    monitor.setHostWindow(&window);
    monitor.start();

    const auto key = [&window, &held](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers) {
        // Set before the event goes out, so that the monitor finds the same modifiers whether it
        // reads the event or asks the function.
        held = modifiers;
        QKeyEvent event(type, code, modifiers);
        QApplication::sendEvent(&window, &event);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // Pending and visible are separate states: the press only starts the wait, and the hints come
    // when it has run out with the modifier still held.
    QVERIFY(monitor.isHintPending());
    QVERIFY(!monitor.isShortcutHintVisible());
    QTRY_VERIFY(monitor.isShortcutHintVisible());
    QCOMPARE(monitor.shortcutModifierSymbol(), QStringLiteral("Ctrl+"));

    key(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier); // a key hides them; it still reaches the window
    QVERIFY(!monitor.isShortcutHintVisible());
    // Control together with Shift is not the modifier waited for, so no new wait may begin.
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!monitor.isHintPending());
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);

    // Released before the wait is over: nothing shows.
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // Waiting with the event loop running gives a timer that was not cancelled the chance to fire,
    // which an immediate check would miss.
    QTest::qWait(60);
    QVERIFY(!monitor.isShortcutHintVisible());

    // Hidden by the setting: never.
    monitor.setVisibility(TabShortcutHintVisibility::Hidden);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(!monitor.isHintPending());
    monitor.stop();
}

// Checks which tabs get a digit and how much room it takes, first with the hints always on and
// then with them hidden.
void TabStripTests::focusedStripShowsDigitBadges()
{
    PanorelConfiguration always = ViewArea::quietConfiguration();
    always.appearance.tabShortcutHintVisibility = TabShortcutHintVisibility::Always;
    ViewArea area(always);
    QList<TabID> tabs;
    for (int i = 1; i <= 12; ++i)
        tabs << area.open(QString::number(i));
    // A tab without a digit is entered as 0, so one list can show both cases.
    QList<int> digits;
    for (const TabID &tab : tabs)
        digits << itemOf(area, tab)->inputs().controlShortcutDigit.value_or(0);
    // The first eight tabs have their own number and 9 means the last tab, however many there are.
    // With twelve tabs, 9 to 11 get none and the twelfth gets 9.
    QCOMPARE(digits, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9}));
    QVERIFY(itemOf(area, tabs.first())->showsShortcutHint());
    QVERIFY(!itemOf(area, tabs.at(9))->showsShortcutHint());
    QVERIFY(stripOf(area, area.firstPane())->controlKeyMonitor()->isStarted());
    // A tab with a digit keeps its wider slot; one without has 16 points.
    QVERIFY(itemOf(area, tabs.first())->trailingSlotWidth() > 16);
    QCOMPARE(itemOf(area, tabs.at(9))->trailingSlotWidth(), 16.0);

    ViewArea quiet; // hints hidden: the monitor never starts
    const TabID first = quiet.open("A");
    QVERIFY(!stripOf(quiet, quiet.firstPane())->controlKeyMonitor()->isStarted());
    // ...and a badge that never shows takes no room from the title.
    QCOMPARE(itemOf(quiet, first)->inputs().controlShortcutDigit, std::optional<int>(1));
    QCOMPARE(itemOf(quiet, first)->trailingSlotWidth(), 16.0);
}

// Feeds one item, without a strip, a series of inputs and checks what it keeps from one to the
// next. Changes count only when setInputs is called, so each state needs a call of its own.
void TabStripTests::faviconKeepsTheLastGoodImage()
{
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encodes a real 8 × 8 image in memory, so the test needs no file and knows the size that
    // decoding must give.
    red.save(&buffer, "PNG");

    TabItemView item(std::nullopt);
    TabItemView::Inputs inputs;
    inputs.tab = makeItem("page");
    inputs.tab.icon = QStringLiteral("globe");
    item.setInputs(inputs);
    QVERIFY(item.favicon().isNull());
    QVERIFY(item.showsGlobeFallback()); // never loaded: the globe at once

    inputs.tab.iconImageData = png;
    item.setInputs(inputs);
    QCOMPARE(item.favicon().size(), QSize(8, 8));
    inputs.tab.iconImageData = QByteArray("not an image");
    item.setInputs(inputs);
    QCOMPARE(item.favicon().size(), QSize(8, 8)); // bytes that do not decode keep the last image
    // No data at all is different from data that does not decode: here the image is dropped.
    inputs.tab.iconImageData.reset();
    item.setInputs(inputs);
    QVERIFY(item.favicon().isNull());

    // Loading just stopped without a favicon: the placeholder, then the globe.
    inputs.tab.isLoading = true;
    // Loading has to be passed in as true and then as false. Without this call the item would
    // never see loading stop and would have no reason to hold the globe back.
    item.setInputs(inputs);
    inputs.tab.isLoading = false;
    item.setInputs(inputs);
    QVERIFY(!item.showsGlobeFallback());
    QTRY_VERIFY_WITH_TIMEOUT(item.showsGlobeFallback(), 30000);
}
