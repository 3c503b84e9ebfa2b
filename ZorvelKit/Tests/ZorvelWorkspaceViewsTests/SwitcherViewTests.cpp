/*
 * Drives the workspace switcher row and the filmstrip of trees with simulated clicks, keys and
 * drags, then checks what the store, the window's list and the widgets say afterwards. Input goes
 * through a widget into the store (names, icons, order) or the list (active workspace), and their
 * changes come back as chips, menu items and layers. Each test builds a Workspaces first and its
 * widget after it, so the widget is destroyed before the store and list it works on. A function
 * ending in _data fills the table whose rows QtTest feeds to the function of the same name.
 */
#include "WorkspaceViewTests.h"
#include "FolderPanel.h"

#include "WorkspaceFixture.h"

#include "ZorvelWorkspaceViews/Switcher/WorkspaceFilmstrip.h"
#include "ZorvelWorkspaceViews/Switcher/WorkspaceSwitcher.h"
#include "ZorvelWorkspaceViews/IconPicker/IconGridView.h"
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"
#include "ZorvelWorkspaceViews/Popover.h"
#include "ZorvelWorkspaceViews/WorkspaceIconButton.h"
#include "ZorvelWorkspaceViews/WorkspaceTreeView.h"

#include "PlinthosViews/CartoucheHover.h"
#include "PlinthosViews/CartouchePanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Zorvel;

namespace {

// A store with the workspaces named, in order ("A" over the fixture's folder,
// the others without roots), and a window's list over it.
struct Workspaces {
    // Declared before the list, because members are destroyed in reverse order: the list goes
    // first, while the store it refers to still exists.
    WorkspaceFixture fixture{{"one/", "two/"}};
    std::unique_ptr<WorkspaceList> list;

    // The fixture's store starts out with a workspace, so the first name is given to that one by
    // renaming and the rest are added. `names` needs at least one entry, and `active` must be an
    // index into it.
    explicit Workspaces(const QStringList &names, int active = 0)
    {
        fixture.store->renameSpace(fixture.space().id, names.front());
        for (const QString &name : names.mid(1))
            fixture.store->addSpace(QUuid::createUuid(), name, Space::defaultIcon(), {});
        // Made last, because id() finds the active workspace by its name and so needs the renaming
        // and adding done.
        list = std::make_unique<WorkspaceList>(*fixture.store, id(names.at(active)), WorkspaceList::ConfigureTree(),
                                               fixture.services());
    }
    WorkspaceStore &store() { return *fixture.store; }
    // The first match wins, so tests keep their names distinct. An unknown name gives a null
    // QUuid.
    QUuid id(const QString &name) const
    {
        for (const Space &space : fixture.store->spaces()) {
            if (space.name == name)
                return space.id;
        }
        return {};
    }
    // Looks a workspace up by id, which still works after a rename; a deleted one gives an empty
    // string.
    QString name(const QUuid &id) const { return fixture.store->space(id) ? fixture.store->space(id)->name : QString(); }
    QStringList order() const
    {
        QStringList names;
        for (const Space &space : fixture.store->spaces())
            names.append(space.name);
        return names;
    }
};

// A switcher row wide enough for `capacity` chips.
int widthFor(int capacity) { return int(SwitcherLayout::fixedWidth + capacity * SwitcherLayout::step) + 1; }

// Whether the window's cartouche shows the chip's name.
bool showsName(WorkspaceIconButton *chip)
{
    // The panel is looked up by window, not by chip, so it may be showing another chip's name.
    // Comparing the owner ties it to this one.
    const Plinthos::CartouchePanel *panel = Plinthos::CartouchePanel::panel(chip->window());
    return panel->isShowing() && panel->owner() == chip->nameBalloon();
}

// Keeps the order of chips(), so comparing the result checks the sequence as well as the set.
QStringList chipNames(const WorkspaceSwitcher &switcher)
{
    QStringList names;
    for (WorkspaceIconButton *chip : switcher.chips())
        names.append(chip->accessibleName());
    return names;
}

// A mouse event at a global position: the pointer stays put while the chip under it moves.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &global, Qt::MouseButtons buttons)
{
    // Follows Qt's convention: a move names no button of its own, press and release name the left
    // one, and `buttons` is the state after the event, so a release passes NoButton.
    QMouseEvent event(type, widget->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so a test can check the outcome on its next line.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// --- Switcher ------------------------------------------------------------------

void WorkspaceSwitcherTests::chipsAndOverflowFollowTheWidth_data()
{
    QTest::addColumn<QStringList>("spaces");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QStringList>("overflow");

    // The overflow button normally costs a chip's place, but one chip stays even here: A is kept
    // and B goes into the menu.
    QTest::newRow("capacity 1, two workspaces") << QStringList{"A", "B"} << 0 << widthFor(1) << QStringList{"A"}
                                                << QStringList{"B"};
    // With nothing hidden no place is given up for the overflow button, so all three chips fit.
    QTest::newRow("exactly the capacity") << QStringList{"A", "B", "C"} << 0 << widthFor(3)
                                          << QStringList{"A", "B", "C"} << QStringList();
    // Even at a width of 50 one chip remains, and it is the active workspace's rather than the
    // first.
    QTest::newRow("narrower than the fixed parts") << QStringList{"A", "B"} << 1 << 50 << QStringList{"B"}
                                                   << QStringList{"A"};
    // Beside the overflow button there is room for two chips. D would be hidden, so it trades
    // places with B: A B C D E becomes A D C B E, cut after the second. That is why the menu reads
    // C, B, E and not B, C, E.
    QTest::newRow("hidden active takes the last chip") << QStringList{"A", "B", "C", "D", "E"} << 3 << widthFor(3)
                                                       << QStringList{"A", "D"} << QStringList{"C", "B", "E"};
}

void WorkspaceSwitcherTests::chipsAndOverflowFollowTheWidth()
{
    QFETCH(QStringList, spaces);
    QFETCH(int, active);
    QFETCH(int, width);
    QFETCH(QStringList, overflow);
    Workspaces workspaces(spaces, active);
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(width, WorkspaceSwitcher::rowHeight);
    switcher.show();

    // QTEST fetches the "chips" column itself, which is why there is no QFETCH for it above.
    QTEST(chipNames(switcher), "chips");
    QCOMPARE(switcher.overflowButton()->isVisibleTo(&switcher), !overflow.isEmpty());
    QStringList items;
    for (QAction *item : switcher.overflowButton()->menu()->actions())
        items.append(item->text());
    // Compared for the rows without overflow too: the menu must then be empty, not merely out of
    // sight.
    QCOMPARE(items, overflow);
    if (!overflow.isEmpty())
        QCOMPARE(switcher.overflowButton()->text(), QStringLiteral("+%1").arg(overflow.size()));
    // Checks every chip, so a second one marked active by mistake fails as well.
    for (WorkspaceIconButton *chip : switcher.chips())
        QCOMPARE(chip->isActive(), chip->accessibleName() == spaces.at(active));
}

// Four workspaces in a row for three leave A and B as chips and C and D in the menu, so both ways
// of switching can be tried.
void WorkspaceSwitcherTests::clickAndOverflowMenuSwitch()
{
    Workspaces workspaces({"A", "B", "C", "D"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(3), WorkspaceSwitcher::rowHeight);
    switcher.show();
    QSignalSpy selected(&switcher, &WorkspaceSwitcher::workspaceSelected);

    QTest::mouseClick(switcher.chip(workspaces.id("B")), Qt::LeftButton);
    QCOMPARE(workspaces.list->activeID(), workspaces.id("B"));
    QVERIFY(switcher.chip(workspaces.id("B"))->isActive());
    QVERIFY(!switcher.chip(workspaces.id("A"))->isActive());

    // Choosing in the overflow menu switches, and the chosen workspace becomes the last chip.
    switcher.overflowButton()->menu()->actions().at(1)->trigger();   // C, D hidden
    QCOMPARE(workspaces.list->activeID(), workspaces.id("D"));
    // B was active until now and loses its chip to D. A keeps its own, since the trade is with the
    // last chip.
    QCOMPARE(chipNames(switcher), (QStringList{"A", "D"}));
    // One signal for each switch: the click on B, then the menu's D, whose id the second one
    // carries.
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(1).at(0).toUuid(), workspaces.id("D"));
}

void WorkspaceSwitcherTests::chipsAreReachedWithTabInRowOrder()
{
    // Tab needs a real window around the row; the line edit gives the keyboard a place to start
    // from.
    Workspaces workspaces({"A", "B"});
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *switcher = new WorkspaceSwitcher(workspaces.store(), *workspaces.list, true, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(switcher);
    window.resize(widthFor(4), 100);
    window.show();
    window.activateWindow();
    // Activation is asynchronous, and the focus checks below hold only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    WorkspaceIconButton *a = switcher->chip(workspaces.id("A"));
    WorkspaceIconButton *b = switcher->chip(workspaces.id("B"));

    // A click switches and leaves the keyboard where it was, for the window to hand on.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(workspaces.list->activeID(), workspaces.id("B"));
    QVERIFY(before->hasFocus());

    // Tab walks the row as it is drawn.
    QTest::keyClick(before, Qt::Key_Tab);
    // B is the active workspace by now, yet Tab reaches A first: focus follows position, not which
    // chip is active.
    QCOMPARE(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), switcher->addButton());
}

// B starts out active, so deleting it also tests which workspace takes over.
void WorkspaceSwitcherTests::deleteFallsBackAndNeedsTwoWorkspaces()
{
    Workspaces workspaces({"A", "B"}, 1);
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    // A separator has no text of its own; written as "-", its place in the menu is compared too.
    const auto titles = [](const QMenu &menu) {
        QStringList texts;
        for (QAction *item : menu.actions())
            texts.append(item->isSeparator() ? "-" : item->text());
        return texts;
    };

    // The caller owns the menu. It is kept in a local so that it outlives the action triggered
    // from it.
    const std::unique_ptr<QMenu> menu = switcher.contextMenu(workspaces.id("B"));
    QCOMPARE(titles(*menu), (QStringList{"Rename…", "Change Icon…", "-", "Delete"}));
    QVERIFY(menu->actions().last()->isEnabled());
    menu->actions().last()->trigger();
    QCOMPARE(workspaces.order(), QStringList{"A"});
    QCOMPARE(workspaces.list->activeID(), workspaces.id("A"));
    QCOMPARE(chipNames(switcher), QStringList{"A"});
    // With one workspace left the Delete entry is still there, but disabled.
    QVERIFY(!switcher.contextMenu(workspaces.id("A"))->actions().last()->isEnabled());
}

// `submit` chooses between pressing Return and closing the popover; `name` is what the store must
// hold afterwards.
void WorkspaceSwitcherTests::renameCommitsTrimmedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<QString>("name");

    QTest::newRow("trimmed") << "  Notes \n" << true << "Notes";
    // Trimming leaves nothing here, which counts as no new name rather than as an empty one.
    QTest::newRow("spaces only keep the name") << "   " << true << "A";
    QTest::newRow("closing elsewhere commits nothing") << "Notes" << false << "A";
}

void WorkspaceSwitcherTests::renameCommitsTrimmedNames()
{
    QFETCH(QString, typed);
    QFETCH(bool, submit);
    Workspaces workspaces({"A", "B"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    // Taken before the rename: id() searches by name and would find no "A" once it is called
    // "Notes".
    const QUuid a = workspaces.id("A");

    switcher.contextMenu(a)->actions().at(0)->trigger();
    QCOMPARE(switcher.renaming(), std::optional(a));
    // A QPointer turns null when the popover is destroyed, which is what the end of the test waits
    // for.
    QPointer<Popover> popover = switcher.popover();
    QVERIFY(popover);
    QCOMPARE(switcher.renameField()->text(), QStringLiteral("A"));
    switcher.renameField()->setText(typed);
    if (submit)
        QTest::keyClick(switcher.renameField(), Qt::Key_Return);
    else
        popover->close();

    // The rename must be over at once, while the popover may be destroyed in a later turn of the
    // event loop, hence the retrying check below.
    QCOMPARE(switcher.renaming(), std::nullopt);
    QTRY_VERIFY(!popover);
    QTEST(workspaces.name(a), "name");
}

void WorkspaceSwitcherTests::iconPickerSetsAndRemoves()
{
    Workspaces workspaces({"A"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    const QUuid a = workspaces.id("A");
    // Opens the picker by the menu's second entry, "Change Icon…". The result is null both when no
    // popover opened and when it holds some other view, so the QVERIFY after each call covers
    // both.
    const auto openPicker = [&] {
        switcher.contextMenu(a)->actions().at(1)->trigger();
        return switcher.popover() ? qobject_cast<IconPickerView *>(switcher.popover()->content()) : nullptr;
    };

    IconPickerView *picker = openPicker();
    QVERIFY(picker);
    QCOMPARE(switcher.pickingIcon(), std::optional(a));
    // Emits the grid's own signal in place of a mouse click, so the test doesn't depend on where
    // the icon is laid out.
    emit picker->grid()->cellClicked(QStringLiteral("star.fill"));
    QCOMPARE(workspaces.store().space(a)->icon, QStringLiteral("star.fill"));
    QCOMPARE(switcher.pickingIcon(), std::nullopt);
    // One choice finishes the picker: by the time the signal returns, the icon is stored and the
    // popover is let go.
    QCOMPARE(switcher.popover(), nullptr);

    // Opened and fetched anew, since the first picker belonged to the popover that has just
    // closed.
    picker = openPicker();
    QVERIFY(picker);
    picker->removeButton()->click();
    // Removing falls back to the icon that new workspaces get, so the stored icon doesn't become
    // empty.
    QCOMPARE(workspaces.store().space(a)->icon, QStringLiteral("circlebadge.fill"));
    QCOMPARE(switcher.pickingIcon(), std::nullopt);
}

// Passing the folder skips the panel. The new workspace takes the folder's name, goes to the end
// of the order and becomes active.
void WorkspaceSwitcherTests::newWorkspaceIsNamedAfterItsFolder()
{
    Workspaces workspaces({"A"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();

    switcher.addWorkspace(workspaces.fixture.url("two"));
    QCOMPARE(workspaces.order(), (QStringList{"A", "two"}));
    const Space made = workspaces.store().spaces().last();
    QCOMPARE(made.icon, QStringLiteral("circlebadge.fill"));
    QCOMPARE(made.roots.size(), 1);
    // The root's URL marks a folder with a closing slash, which the fixture's path lacks.
    QCOMPARE(made.roots.front().url.toLocalFile(), workspaces.fixture.path("two") + "/");
    QCOMPARE(workspaces.list->activeID(), made.id);
    QVERIFY(switcher.chip(made.id)->isActive());
}

// "New Workspace…" asks for its folder in Qt's own panel, as every panel of the application
// does; cancelled, it adds no workspace.
void WorkspaceSwitcherTests::newWorkspaceAsksInQtsOwnPanel()
{
    Workspaces workspaces({"A"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    QCOMPARE(cancelTheFolderPanel([&] { switcher.addWorkspace(); }), std::optional<bool>(true));
    QCOMPARE(workspaces.order(), QStringList{"A"});
}

// Offsets count from the press, not from each other: {12, 0} then {28, 0} ends 28 to the right,
// not 40. The first move of every row but the last is long enough to start a drag.
void WorkspaceSwitcherTests::dragsReorderThroughTheStore_data()
{
    QTest::addColumn<QList<QPoint>>("path");   // pointer offsets from the press, in order
    QTest::addColumn<QStringList>("order");    // after the release; empty: the store is not called
    QTest::addColumn<bool>("clicked");

    // At 28 to the right A has passed B and nothing more.
    QTest::newRow("one step right") << QList<QPoint>{{12, 0}, {28, 0}} << QStringList{"B", "A", "C", "D"} << false;
    // 200 points would lead far beyond D; A is held at the fourth slot.
    QTest::newRow("past the end stops at the last slot") << QList<QPoint>{{12, 0}, {200, 0}}
                                                         << QStringList{"B", "C", "D", "A"} << false;
    // 13 points start a drag but don't reach the next slot, so there is no new order to store.
    QTest::newRow("half a step short keeps the slot") << QList<QPoint>{{13, 0}} << QStringList() << false;
    // Ends 3 points from the press, closer than the 4 that pass for a click below. Once a drag has
    // begun, coming back doesn't turn it into a click.
    QTest::newRow("back on the source slot") << QList<QPoint>{{40, 0}, {3, 0}} << QStringList() << false;
    // 28 to the right alone would trade A with B, as in the first row; the 25 points down give the
    // move up.
    QTest::newRow("lifted out") << QList<QPoint>{{28, 0}, {28, 25}} << QStringList() << false;
    QTest::newRow("a short press is a click") << QList<QPoint>{{4, 0}} << QStringList() << true;
}

// B is active at the start, so a click on A shows as a change of the active workspace.
void WorkspaceSwitcherTests::dragsReorderThroughTheStore()
{
    QFETCH(QList<QPoint>, path);
    Workspaces workspaces({"A", "B", "C", "D"}, 1);
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    int reorders = 0;
    // The comparison adds 1 or 0. Counting changes, not just reading the final order, shows that a
    // drag reaches the store once rather than at each step.
    workspaces.store().changes().add([&](const SpaceChange &change) { reorders += change.kind == SpaceChange::Kind::reordered; });
    const QUuid a = workspaces.id("A");
    WorkspaceIconButton *chip = switcher.chip(a);
    // Fixed in global coordinates before the chip moves, so all offsets share one origin.
    const QPointF start = chip->mapToGlobal(QPointF(chip->rect().center()));

    sendMouse(chip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (const QPoint &step : std::as_const(path))
        sendMouse(chip, QEvent::MouseMove, start + step, Qt::LeftButton);
    sendMouse(chip, QEvent::MouseButtonRelease, start + path.last(), Qt::NoButton);

    QFETCH(QStringList, order);
    QCOMPARE(reorders, order.isEmpty() ? 0 : 1);
    if (!order.isEmpty())
        QCOMPARE(workspaces.order(), order);
    // No drag may stay in progress after the release, whether or not it changed the order.
    QVERIFY(!switcher.reorder());
    // A press that never became a drag is the chip's click; a drag never is.
    QTEST(workspaces.list->activeID() == a, "clicked");
}

void WorkspaceSwitcherTests::noBalloonsWhileAPopoverIsOpen()
{
    Workspaces workspaces({"A", "B"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.setGeometry(200, 400, widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    WorkspaceIconButton *b = switcher.chip(workspaces.id("B"));
    // Enter and leave are sent by hand, so the place of the real pointer plays no part.
    const auto hover = [&](bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(b, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(b, &leave);
        }
    };

    // The name shows in the window's cartouche, centred 8 points above the chip.
    hover(true);
    QVERIFY(showsName(b));
    const QRect label = Plinthos::CartouchePanel::panel(b->window())->labelGeometry();
    const QRect chip(b->mapToGlobal(QPoint(0, 0)), b->size());
    // QRect::bottom() is top + height - 1, so 1 is added to get the edge. With a chip top of 408
    // the label's bottom() is 399 and its edge 400.
    QCOMPARE(label.bottom() + 1, chip.top() - 8);
    // QRect::center() is in whole points, so an odd and an even width can differ by one.
    QVERIFY(qAbs(label.center().x() - chip.center().x()) <= 1);
    hover(false);
    QVERIFY(!showsName(b));
    // The popover belongs to A while the pointer enters B: an open popover silences the whole row,
    // not just its own chip.
    switcher.beginRename(workspaces.id("A"));
    hover(true);
    QVERIFY(!showsName(b));
    // Leaves before the popover closes, so that the next hover is a fresh entry.
    hover(false);
    switcher.popover()->close();
    hover(true);
    QVERIFY(showsName(b));
    hover(false);

    switcher.setShowsNamesOnHover(false);
    hover(true);
    QVERIFY(!showsName(b));
}

// No release is sent in this test; removing the workspace must end the drag by itself.
void WorkspaceSwitcherTests::aDragEndsWhenItsWorkspaceGoes()
{
    Workspaces workspaces({"A", "B", "C"});
    WorkspaceSwitcher switcher(workspaces.store(), *workspaces.list, true);
    switcher.resize(widthFor(4), WorkspaceSwitcher::rowHeight);
    switcher.show();
    WorkspaceIconButton *b = switcher.chip(workspaces.id("B"));
    const QPointF start = b->mapToGlobal(QPointF(b->rect().center()));
    sendMouse(b, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(b, QEvent::MouseMove, start + QPointF(30, 0), Qt::LeftButton);
    QVERIFY(switcher.reorder());

    // Another window deletes the workspace under the pointer: the drag is over, balloons come back.
    workspaces.store().removeSpace(workspaces.id("B"));
    QVERIFY(!switcher.reorder());
    WorkspaceIconButton *c = switcher.chip(workspaces.id("C"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(c, &enter);
    QVERIFY(showsName(c));
}

// --- Filmstrip -----------------------------------------------------------------

void WorkspaceFilmstripTests::activeTreeFillsTheArea()
{
    Workspaces workspaces({"A", "B", "C"}, 1);
    WorkspaceFilmstrip strip(workspaces.store(), *workspaces.list);
    strip.resize(300, 400);
    strip.show();
    const auto layers = [&] {
        QList<QRect> rects;
        for (WorkspaceTreeView *view : strip.treeViews())
            rects.append(view->geometry());
        return rects;
    };
    // A layer's x is (its index - the active index) × the width. With B active, A is at (0 - 1) ×
    // 300 = -300 and C at (2 - 1) × 300 = 300.
    QCOMPARE(layers(), (QList<QRect>{{-300, 0, 300, 400}, {0, 0, 300, 400}, {300, 0, 300, 400}}));
    QList<bool> transparent;
    for (WorkspaceTreeView *view : strip.treeViews())
        transparent.append(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Only the active layer takes the mouse; its neighbours let events through.
    QCOMPARE(transparent, (QList<bool>{true, false, true}));
    QCOMPARE(strip.activeTreeView()->workspaceTree(), workspaces.list->tree(workspaces.id("B")));

    workspaces.list->select(workspaces.id("C"));
    // Retried, because the layers need not be in place as soon as select() returns. C has index 2,
    // so A ends at (0 - 2) × 300 = -600.
    QTRY_COMPARE(layers(), (QList<QRect>{{-600, 0, 300, 400}, {-300, 0, 300, 400}, {0, 0, 300, 400}}));
    QVERIFY(!strip.treeViews().at(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void WorkspaceFilmstripTests::followsTheListsTrees()
{
    Workspaces workspaces({"A", "B"});
    WorkspaceFilmstrip strip(workspaces.store(), *workspaces.list);
    strip.resize(300, 400);
    strip.show();
    QSignalSpy switched(&strip, &WorkspaceFilmstrip::activeWorkspaceChanged);

    // A workspace made and switched to at once: the row jumps to it.
    const QUuid c = QUuid::createUuid();
    workspaces.store().addSpace(c, "C", Space::defaultIcon(), {});
    workspaces.list->select(c);
    // Compared without retrying, which is what tells a jump from a gradual move.
    QCOMPARE(strip.treeViews().size(), 3);
    QCOMPARE(strip.treeView(c)->geometry(), QRect(0, 0, 300, 400));
    // The single signal comes from select(); adding a workspace doesn't change the active one.
    QCOMPARE(switched.size(), 1);

    // Removing the active one: its view leaves sight at once, the row jumps to the first.
    QPointer<WorkspaceTreeView> removed = strip.treeView(c);
    workspaces.store().removeSpace(c);
    // The view may be destroyed already or just hidden; either way it no longer counts among the
    // strip's views.
    QVERIFY(!removed || !removed->isVisible());
    QCOMPARE(strip.treeViews().size(), 2);
    QCOMPARE(strip.activeTreeView(), strip.treeView(workspaces.id("A")));
    QCOMPARE(strip.activeTreeView()->geometry(), QRect(0, 0, 300, 400));
    // Destruction may wait for the event loop, so this check retries.
    QTRY_VERIFY(!removed);

    // A reorder moves the layers along.
    workspaces.store().reorderSpaces({workspaces.id("B"), workspaces.id("A")});
    QCOMPARE(strip.treeViews().first(), strip.treeView(workspaces.id("B")));
    // A is still active and is now second, which puts B at (0 - 1) × 300.
    QCOMPARE(strip.treeView(workspaces.id("B"))->geometry(), QRect(-300, 0, 300, 400));
}

// A is active by default. The signals are emitted on the trees directly, so B's can be tried
// although its layer is out of sight.
void WorkspaceFilmstripTests::forwardsOnlyTheActiveTreesEvents()
{
    Workspaces workspaces({"A", "B"});
    WorkspaceFilmstrip strip(workspaces.store(), *workspaces.list);
    QSignalSpy activated(&strip, &WorkspaceFilmstrip::fileActivated);
    QSignalSpy selected(&strip, &WorkspaceFilmstrip::userSelectionChanged);
    const QUrl file = workspaces.fixture.url("one");

    emit strip.treeView(workspaces.id("B"))->fileActivated(file);
    emit strip.treeView(workspaces.id("B"))->userSelectionChanged({file}, false);
    QCOMPARE(activated.size(), 0);
    QCOMPARE(selected.size(), 0);
    emit strip.treeView(workspaces.id("A"))->fileActivated(file);
    emit strip.treeView(workspaces.id("A"))->userSelectionChanged({file}, true);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(selected.size(), 1);
    // The flag must arrive as the tree sent it, not just the signal.
    QCOMPARE(selected.at(0).at(1).toBool(), true);
}
