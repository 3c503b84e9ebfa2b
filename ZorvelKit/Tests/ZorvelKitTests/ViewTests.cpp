/*
 * Drives the kit's outline view with synthetic mouse and keyboard input and checks that the view,
 * the context's state and the observers agree. The tests of the tree build a ViewFixture, apply a
 * snapshot, show the view where input needs it, and then compare rows, selection and expansion.
 * The last three tests need no tree: they check when the row and section header caches build anew
 * or signal a change, and how action rows lay out and respond. Recorders in the anonymous
 * namespace note which targets, activations, user selections and drags the view reported.
 */
#include "ZorvelKitTests.h"

#include "ViewFixture.h"

#include "ZorvelKit/ActionRow.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace Zorvel;

namespace {

// Folder 1 (holding 10 and 11) and file 2 in section "s"; file 3 at the top.
TestTree viewTree()
{
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1, 2});
    tree.addSection(QStringLiteral("top"), std::nullopt, {3});
    tree.setChildren(1, {10, 11});
    return tree;
}

// One object serves as plugin, menu contributor and event observer, so a single list of strings
// shows which targets the view asked a menu for. It must be owned by a shared_ptr before install,
// which hands out shared_from_this().
class TargetRecorder : public TreePlugin<TestItem>, public MenuContributor<TestItem>, public TreeEventObserver<TestItem>,
                       public std::enable_shared_from_this<TargetRecorder> {
public:
    void install(TreeContext<TestItem> &context) override
    {
        context.addMenuContributor(shared_from_this());
        context.addEventObserver(shared_from_this());
    }
    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<TestItem> &target, const QList<TestItem> &) override
    {
        if (const TestItem *item = target.asItem())
            targets.append(QStringLiteral("item %1").arg(item->id));
        else if (const QVariant *section = target.asSection())
            targets.append(QStringLiteral("section ") + section->toString());
        else
            targets.append(QStringLiteral("empty"));
        // One entry, so that the menu of a target is not empty.
        return {TreeMenuItem{"g", 1, "entry", true, [] {}}};
    }
    void treeDidActivate(const TestItem &item) override { activated.append(item.id); }
    void treeDidChangeSelection(const QSet<int> &selection, bool isUserInitiated, bool) override
    {
        // Changes made by the program are dropped here, which lets a test prove that a selection
        // was not reported as the user's.
        if (isUserInitiated)
            userSelections.append(selection);
    }

    QStringList targets;
    QList<int> activated;
    // The selections the user made, as observers hear of them (a file tree opens such a row).
    QList<QSet<int>> userSelections;
};

// Records the rows a drag asks to write; writes none, so no drag runs.
class DragRecorder : public DropCoordinating {
public:
    PasteboardWriter pasteboardWriter(OutlineBox *item) override
    {
        asked.append(item);
        return nullptr;
    }
    void dragWillBegin(const QList<OutlineBox *> &) override {}
    void dragEnded() override {}
    DragOperations validateDrop(const DraggingInfo &, OutlineBox *, int, Platform::OutlineView &) override { return {}; }
    bool acceptDrop(const DraggingInfo &, OutlineBox *, int, Platform::OutlineView &) override { return false; }

    // Borrowed pointers to the engine's boxes, compared by address with what engine().node()
    // returns.
    QList<OutlineBox *> asked;
};

// Sends one event and returns after it was handled, so a test can look at the state between press
// and release. Pass as held the buttons still down after the event: NoButton for a release.
void sendMouse(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, {});
    QApplication::sendEvent(to, &event);
}

} // namespace

void ViewTests::singleClickTogglesFolders()
{
    ViewFixture f;
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    f.click(f.indexOf(1));
    QVERIFY(f.view->isExpanded(f.indexOf(1)));
    // The click must reach the context's state too, not just the view.
    QCOMPARE(f.context->state().expanded(), QSet<int>{1});
    f.click(f.indexOf(1));
    QVERIFY(!f.view->isExpanded(f.indexOf(1)));
    // Shift or Ctrl only select.
    f.click(f.indexOf(1), Qt::ShiftModifier);
    QVERIFY(!f.view->isExpanded(f.indexOf(1)));
    // Shift changed the selection while the folder stayed closed.
    QVERIFY(f.context->state().selection().contains(1));
}

void ViewTests::doubleClickActivatesRows()
{
    ViewFixture f;
    auto recorder = std::make_shared<TargetRecorder>();
    f.context->install(recorder);
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    f.doubleClick(f.indexOf(2));
    // A double click arrives as a click plus a second press, yet the row is activated once.
    QCOMPARE(recorder->activated, QList<int>{2});
    QVERIFY(!f.view->isExpanded(f.indexOf(2)));
    // A folder: the first click opens it, the double click closes it again and activates it.
    f.doubleClick(f.indexOf(1));
    QCOMPARE(recorder->activated, (QList<int>{2, 1}));
    QVERIFY(!f.view->isExpanded(f.indexOf(1)));
}

void ViewTests::sectionRowsToggleWithoutSelection()
{
    ViewFixture f;
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    const QModelIndex section = f.sectionIndex(QStringLiteral("s"));
    // Sections start open: the state lists the collapsed ones, whereas for folders it lists the
    // expanded ones.
    QVERIFY(f.view->isExpanded(section));
    f.click(section);
    QVERIFY(!f.view->isExpanded(section));
    QCOMPARE(f.context->state().collapsedSections(), QList<QVariant>{QStringLiteral("s")});
    // Checked on the view's own selection model, as a header could be highlighted there without
    // any item id in the context's state.
    QVERIFY(f.view->selectionModel()->selectedRows().isEmpty());
    f.click(section);
    QVERIFY(f.view->isExpanded(section));
}

void ViewTests::rightClickAsksForTheTargetsMenu()
{
    ViewFixture f;
    auto recorder = std::make_shared<TargetRecorder>();
    f.context->install(recorder);
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    f.context->select({3});
    QTest::mouseClick(f.view->viewport(), Qt::RightButton, {}, f.centerOf(f.indexOf(2)));
    // The right click alone changes nothing; the selection moves when the menu is asked for, which
    // the test does through menuAt.
    QCOMPARE(f.context->state().selection(), QSet<int>{3});
    // The menu of a row outside the selection selects that row alone, as the user then sees it.
    QVERIFY(f.view->menuAt(f.centerOf(f.indexOf(2))));
    QCOMPARE(f.context->state().selection(), QSet<int>{2});
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.indexOf(2)});
    QVERIFY(recorder->userSelections.isEmpty()); // selected for its menu, not opened
    QVERIFY(f.view->menuAt(f.centerOf(f.sectionIndex(QStringLiteral("s")))));
    // Five pixels above the bottom edge of a view 400 pixels high lies far below its four rows of
    // 28 pixels, so this point hits no row.
    QVERIFY(f.view->menuAt(QPoint(10, f.view->viewport()->height() - 5)));
    QCOMPARE(recorder->targets, (QStringList{"item 2", "section s", "empty"}));
    // Neither the section's menu nor the one for empty space touched the selection.
    QCOMPARE(f.context->state().selection(), QSet<int>{2});
    // The menu of a row inside a selection of several keeps them all.
    f.context->select({2, 3});
    QVERIFY(f.view->menuAt(f.centerOf(f.indexOf(2))));
    QCOMPARE(f.context->state().selection(), (QSet<int>{2, 3}));
}

void ViewTests::pressSelectsOnlyOnRelease_data()
{
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<QSet<int>>("selectedAfterRelease");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("click") << 0 << QSet<int>{2} << false;
    // Three times the start distance puts the move clearly past the point where Qt treats a press
    // as a drag.
    QTest::newRow("drag") << 3 * QApplication::startDragDistance() << QSet<int>{3} << true;
}

// A selection opens the row: a press that turns into a drag must leave the
// selection alone and drag the pressed row.
void ViewTests::pressSelectsOnlyOnRelease()
{
    QFETCH(int, moveBy);
    QFETCH(QSet<int>, selectedAfterRelease);
    QFETCH(bool, dragged);
    ViewFixture f;
    DragRecorder recorder;
    f.view->dropCoordinator = [&recorder]() -> DropCoordinating * { return &recorder; };
    // Without draggable rows the move could not start a drag, and the recorder would not be asked.
    f.view->outlineModel()->setRowsDraggable(true);
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    f.context->select({3});
    // Created after the selection of row 3, so it counts changes caused by the mouse events alone.
    QSignalSpy userSelections(f.context->state().notifier(), &TreeStateNotifier::selectionChanged);

    QWidget *viewport = f.view->viewport();
    const QPoint press = f.centerOf(f.indexOf(2));
    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // The press by itself must not select yet, as the view cannot know whether a drag will follow.
    QCOMPARE(f.context->state().selection(), QSet<int>{3});
    const QPoint release = press + QPoint(moveBy, 0);
    if (moveBy)
        sendMouse(viewport, QEvent::MouseMove, release, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, release, Qt::NoButton);

    QCOMPARE(f.context->state().selection(), selectedAfterRelease);
    // The click must signal a change and the drag none, so emptiness equals dragged in both cases.
    QCOMPARE(userSelections.isEmpty(), dragged);
    // The drag is asked for the pressed row 2, once, although row 3 is the selected one.
    QCOMPARE(recorder.asked, dragged ? QList<OutlineBox *>{f.context->engine().node(2)} : QList<OutlineBox *>{});
}

// Reveal, a tab that syncs the sidebar and a click all select through the
// context: the arrows then move on from that row.
void ViewTests::programmaticSelectionMovesTheKeyboardRow()
{
    ViewFixture f;
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    // Leaves the keyboard row on 3, the last row, so a selection that failed to move it would show
    // in the next steps.
    f.click(f.indexOf(3));
    f.context->select({1});
    QCOMPARE(f.view->currentIndex(), f.indexOf(1));
    // Folder 1 is closed, so the row below it is 2, not its child 10.
    QTest::keyClick(f.view.get(), Qt::Key_Down);
    QCOMPARE(f.context->state().selection(), QSet<int>{2});
}

void ViewTests::rowHeightsFollowTheStyle()
{
    ViewFixture sidebar;
    sidebar.context->apply(viewTree().snapshot(), ApplyMode::animated);
    sidebar.show();
    QCOMPARE(sidebar.view->visualRect(sidebar.indexOf(2)).height(), 28);
    QCOMPARE(sidebar.view->visualRect(sidebar.sectionIndex(QStringLiteral("s"))).height(), 28);

    // The configuration changes the view's row height: only section rows follow.
    ViewFixture configured(TreeStyle::sidebar(), [](ZorvelOutlineView &view) { view.setRowHeight(40); });
    configured.context->apply(viewTree().snapshot(), ApplyMode::animated);
    configured.show();
    // The item row keeps the style's 28 although the view's row height is 40.
    QCOMPARE(configured.view->visualRect(configured.indexOf(2)).height(), 28);
    QCOMPARE(configured.view->visualRect(configured.sectionIndex(QStringLiteral("s"))).height(), 40);
}

void ViewTests::hoverReachesSectionHeaders()
{
    ViewFixture f;
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    f.show();
    const QModelIndex section = f.sectionIndex(QStringLiteral("s"));
    QTest::mouseMove(f.view->viewport(), f.centerOf(section));
    QCOMPARE(f.view->hoveredSectionRow(), section);
    // The hover state is also readable through the model's role, not just from the view.
    QVERIFY(section.data(OutlineRole::isHovered).toBool());
    QTest::mouseMove(f.view->viewport(), f.centerOf(f.indexOf(3)));
    QVERIFY(!f.view->hoveredSectionRow().isValid());
    // The flag must be cleared on the row that was left, not merely be missing from the row now
    // under the pointer.
    QVERIFY(!f.sectionIndex(QStringLiteral("s")).data(OutlineRole::isHovered).toBool());
}

void ViewTests::lastDescendantRowFollowsTheVisibleSubtree()
{
    ViewFixture f;
    TestTree tree = viewTree();
    // Makes 11 a folder inside folder 1, so the last descendant lies two levels down.
    tree.setChildren(11, {110});
    f.context->state().setExpanded({1, 11});
    f.context->apply(tree.snapshot(), ApplyMode::animated);
    // Below row 1 come 10, 11 and 110 while both folders are open, so the answer is 110. A row
    // without children, as in the next two checks, is its own last descendant.
    QCOMPARE(f.view->lastDescendantRow(f.indexOf(1)), f.indexOf(110));
    QCOMPARE(f.view->lastDescendantRow(f.indexOf(2)), f.indexOf(2));
    QCOMPARE(f.view->lastDescendantRow(f.indexOf(3)), f.indexOf(3));
    f.view->collapse(f.indexOf(11));
    // With 11 closed, 110 is no longer visible and 11 itself ends the subtree.
    QCOMPARE(f.view->lastDescendantRow(f.indexOf(1)), f.indexOf(11));
}

void ViewTests::dragExpandKeepsItsDelayForTheSameRow()
{
    ViewFixture f;
    f.context->apply(viewTree().snapshot(), ApplyMode::animated);
    OutlineBox *folder = f.context->engine().node(1);
    f.view->scheduleDragExpand(folder, 50);
    QTest::qWait(30);
    // Asks again for the same row 30 ms into its 50 ms delay, as repeated drag moves over one
    // folder do; the folder still has to open.
    f.view->scheduleDragExpand(folder, 50);
    // The long limit allows for a slow machine; polling stops as soon as the folder is open.
    QTRY_VERIFY_WITH_TIMEOUT(f.view->isExpanded(f.indexOf(1)), 30000);
    QVERIFY(f.context->state().expanded().contains(1));
    f.view->collapse(f.indexOf(1));
    f.view->scheduleDragExpand(folder, 30);
    f.view->cancelDragExpand();
    // Twice the 30 ms delay, so an expansion that had not been cancelled would have happened by
    // now.
    QTest::qWait(60);
    QVERIFY(!f.view->isExpanded(f.indexOf(1)));
}

void ViewTests::rowCacheBuildsOncePerItem()
{
    int built = 0;
    // The counter shows when content is really built: once for the new item, once for the changed
    // name and once after the release, which makes the 3 at the end.
    RowViewCache<TestItem> cache([&](const TestItem &item) {
        ++built;
        return RowContent{item.name, {}, {}};
    });
    QCOMPARE(cache.view(TestTree::item(1)).title, QStringLiteral("item 1"));
    cache.view(TestTree::item(1));
    QCOMPARE(built, 1);
    TestItem renamed = TestTree::item(1);
    renamed.name = QStringLiteral("renamed");
    // The id is the same but the item differs, so the cached row must not be reused.
    QCOMPARE(cache.view(renamed).title, QStringLiteral("renamed"));
    // Refreshing an id that is not cached reports false and adds no entry, so the size stays 1.
    QVERIFY(!cache.refreshContent(2, TestTree::item(2)));
    QCOMPARE(cache.size(), 1);
    cache.release(1);
    cache.view(renamed);
    QCOMPARE(built, 3);
}

void ViewTests::sectionHeadersAnnounceOnlyChanges()
{
    int made = 0;
    SectionHeaderCache cache([&](const SectionHeaderContext &context) {
        ++made;
        return std::make_shared<DefaultSectionHeader>(context);
    });
    SectionBox box(QStringLiteral("s"), QStringLiteral("Title"), {});
    SectionHeaderCache::Cell &cell = cache.view(box);
    // The spies start after the first view() call, so setting up the cell is not counted as a
    // change.
    QSignalSpy content(cell.model.get(), &SectionHeaderModel::contentChanged);
    QSignalSpy hovered(cell.model.get(), &SectionHeaderModel::hoveredChanged);
    // An unchanged box gives back the same cell at the same address and no signal.
    QCOMPARE(&cache.view(box), &cell);
    QCOMPARE(content.count(), 0);
    box.title = QStringLiteral("Renamed");
    cache.view(box);
    QCOMPARE(content.count(), 1);
    // One header was made for the first title and one for the new title; the repeated call in
    // between made none.
    QCOMPARE(made, 2);
    cell.model->setHovered(true);
    // Setting the same value again must stay silent, hence one signal for two calls.
    cell.model->setHovered(true);
    QCOMPARE(hovered.count(), 1);
    // Do not use the cell reference from here on. The next view() call supplies a model whose
    // hover state is off again.
    cache.release(QStringLiteral("s"));
    QVERIFY(!cache.view(box).model->isHovered());
}

void ViewTests::actionRowsRunTheirActionOrMenu()
{
    int ran = 0;
    ActionRows rows;
    auto *action = new ActionRow(QIcon(), QStringLiteral("A title long enough to be cut to one line of text"), [&] { ++ran; });
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("Entry"));
    auto *menuRow = new ActionRow(QIcon(), QStringLiteral("Menu"), menu);
    rows.addRow(action);
    rows.addRow(menuRow);
    rows.resize(120, 100);
    rows.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rows));
    QCOMPARE(action->height(), 28);
    // Of the 120 pixels, 20 go to the margins. The long title must not widen the row; it is cut
    // instead.
    QCOMPARE(action->width(), 100);
    // Equal to the row height, so the rows follow each other without a gap.
    QCOMPARE(menuRow->y() - action->y(), 28);
    QCOMPARE(action->y(), 8);
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(ran, 1);
    QTest::mouseClick(menuRow, Qt::LeftButton);
    // The click has to return while the menu is open: a menu run in a blocking loop of its own
    // would hold the test at the click.
    QTRY_VERIFY(menuRow->menuItems()->isVisible());
    menuRow->menuItems()->hide();
    // Opening the menu must not run the action of the other row, so the count is still 1.
    QCOMPARE(ran, 1);
}
