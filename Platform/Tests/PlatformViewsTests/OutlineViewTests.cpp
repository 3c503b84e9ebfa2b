/*
 * Tests how a tree view translates its drag operations into Qt drop actions and which operations
 * it allows, depending on where a drag comes from. The first two tests call the conversions
 * directly; the third sends enter, move and drop events to the viewport and lets a small
 * coordinator choose the operation. The tree's masks run through the last two: copy and move
 * inside the application, copy alone outside it. The main function also runs the palette follower
 * tests.
 */
#include "PaletteFollowerTests.h"
#include "PlatformViews/OutlineView.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>

// Declared in a source file, so its meta-object code comes in through the .moc include at the end.
// Without that line the program would not link.
class OutlineViewTests : public QObject {
    Q_OBJECT
private slots:
    void dropActions_data();
    void dropActions();
    void rowsMoveOnlyWithinTheApplication_data();
    void rowsMoveOnlyWithinTheApplication();
    void dropsReportTheOperationCarriedOut_data();
    void dropsReportTheOperationCarriedOut();
};

using Platform::DragOperations;
using Platform::OutlineView;
namespace DragOperation = Platform::DragOperation;

void OutlineViewTests::dropActions_data()
{
    // The first column is the tree's own set of operations, the second the one action a drop
    // carries out, the third the set a drag may offer.
    QTest::addColumn<DragOperations>("operations");
    QTest::addColumn<Qt::DropAction>("action");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::newRow("none") << DragOperations(DragOperation::none) << Qt::IgnoreAction << Qt::DropActions();
    // A set may hold both operations, but a drop does one thing: the action is move, while the
    // offer keeps both.
    QTest::newRow("move wins over copy") << DragOperations(DragOperation::copy | DragOperation::move) << Qt::MoveAction
                                         << (Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("copy") << DragOperations(DragOperation::copy) << Qt::CopyAction << Qt::DropActions(Qt::CopyAction);
    QTest::newRow("link") << DragOperations(DragOperation::link) << Qt::LinkAction << Qt::DropActions(Qt::LinkAction);
    // Qt has no action for generic, nor for the private operation below, so both turn into a move.
    QTest::newRow("generic") << DragOperations(DragOperation::generic) << Qt::MoveAction << Qt::DropActions(Qt::MoveAction);
    QTest::newRow("private alone is a move") << DragOperations(DragOperation::privateOperation) << Qt::MoveAction
                                             << Qt::DropActions(Qt::MoveAction);
}

void OutlineViewTests::dropActions()
{
    QFETCH(DragOperations, operations);
    QFETCH(Qt::DropAction, action);
    QFETCH(Qt::DropActions, offered);
    QCOMPARE(OutlineView::dropActionFor(operations), action);
    QCOMPARE(OutlineView::dropActionsFor(operations), offered);
}

namespace {

enum class DragSource { thisTree, treeOfAnotherWindow, otherWidgetOfThisApplication, otherApplication };

// The masks the sidebar tree sets: rows move or copy within this application,
// and only copy anywhere else.
void setTreeMasks(OutlineView &view)
{
    // The last argument says which side the mask is for: true for destinations in this
    // application, false for all others.
    view.setDraggingSourceOperationMask(DragOperation::copy | DragOperation::move, true);
    view.setDraggingSourceOperationMask(DragOperation::copy, false);
}

} // namespace

// Lets the enum be a column of the test table. It stands outside the unnamed namespace because the
// macro specialises a Qt template, which has to happen at global scope.
Q_DECLARE_METATYPE(DragSource)

void OutlineViewTests::rowsMoveOnlyWithinTheApplication_data()
{
    QTest::addColumn<DragSource>("source");
    QTest::addColumn<bool>("copyKeyHeld");
    QTest::addColumn<DragOperations>("allowed");
    const DragOperations copyMove(DragOperation::copy | DragOperation::move);
    const DragOperations copy(DragOperation::copy);
    // The drag itself offers copy alone in this row, yet a move is allowed: between trees the mask
    // for this application counts, not the offer.
    QTest::newRow("this tree") << DragSource::thisTree << false << copyMove;
    QTest::newRow("this tree, Ctrl held") << DragSource::thisTree << true << copy;
    QTest::newRow("a tree of another window") << DragSource::treeOfAnotherWindow << false << copyMove;
    // This widget offers copy and move but gets only copy. The same offer from another
    // application, in the next row, gets both.
    QTest::newRow("another widget of this application") << DragSource::otherWidgetOfThisApplication << false << copy;
    QTest::newRow("another application") << DragSource::otherApplication << false << copyMove;
    QTest::newRow("another application, Ctrl held") << DragSource::otherApplication << true << copy;
}

void OutlineViewTests::rowsMoveOnlyWithinTheApplication()
{
    QFETCH(DragSource, source);
    QFETCH(bool, copyKeyHeld);
    QFETCH(DragOperations, allowed);
    OutlineView tree;
    OutlineView otherWindowTree;
    QLabel otherWidget;
    setTreeMasks(tree);
    setTreeMasks(otherWindowTree);
    // What a drag of rows offers every destination: another program must never be
    // able to take the files away from the workspace.
    QCOMPARE(tree.offeredDragActions(), Qt::DropActions(Qt::CopyAction));

    // Stays null for another application: Qt knows a source object only for drags begun in its own
    // process.
    const QObject *dragSource = nullptr;
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction; // a file manager's or an editor's drag
    switch (source) {
    case DragSource::thisTree:
        dragSource = &tree;
        // The tree's real offer, copy alone, replaces the wider one above, so the move cannot come
        // from the offer.
        offered = tree.offeredDragActions();
        break;
    case DragSource::treeOfAnotherWindow:
        dragSource = &otherWindowTree;
        offered = otherWindowTree.offeredDragActions();
        break;
    case DragSource::otherWidgetOfThisApplication:
        dragSource = &otherWidget;
        break;
    case DragSource::otherApplication:
        break;
    }
    const Qt::KeyboardModifiers keys = copyKeyHeld ? Qt::ControlModifier : Qt::NoModifier;
    QCOMPARE(tree.incomingOperations(dragSource, offered, keys), allowed);
    // Windows of this application are offered the rows' local operations, so that
    // the drop can carry out (and show) the move; anything else keeps its offer.
    const Qt::DropActions withinApplication = OutlineView::offerWithinApplication(dragSource, offered);
    // Casting a null source gives null, so a drag from another application counts as not coming
    // from a tree.
    const bool fromTree = qobject_cast<const OutlineView *>(dragSource);
    QCOMPARE(withinApplication, fromTree ? Qt::DropActions(Qt::CopyAction | Qt::MoveAction) : offered);
}

namespace {

// Validates every drop as the sidebar's move handler does: the first of move and
// copy that the drag allows.
class FirstAllowedOperation : public Platform::DropCoordinating {
public:
    // These tests only drop things onto the tree, so the part of the interface that starts and
    // ends a drag does nothing.
    Platform::PasteboardWriter pasteboardWriter(Platform::OutlineBox *) override { return nullptr; }
    void dragWillBegin(const QList<Platform::OutlineBox *> &) override {}
    void dragEnded() override {}
    DragOperations validateDrop(const Platform::DraggingInfo &info, Platform::OutlineBox *, int, OutlineView &) override
    {
        // Move comes first, so copy is the answer only when the view has already taken move out of
        // the set, as it does while Ctrl is held.
        for (const DragOperations operation : {DragOperations(DragOperation::move), DragOperations(DragOperation::copy)}) {
            if (info.sourceOperations & operation)
                return operation;
        }
        return DragOperation::none;
    }
    // Accepts without moving anything, since the test looks just at the action the view reports.
    bool acceptDrop(const Platform::DraggingInfo &, Platform::OutlineBox *, int, OutlineView &) override { return true; }
};

} // namespace

void OutlineViewTests::dropsReportTheOperationCarriedOut_data()
{
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::DropAction>("action");
    QTest::newRow("copy or move") << (Qt::CopyAction | Qt::MoveAction) << Qt::KeyboardModifiers() << Qt::MoveAction;
    QTest::newRow("copy or move, Ctrl held") << (Qt::CopyAction | Qt::MoveAction) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                             << Qt::CopyAction;
    // Move is the coordinator's first choice but is not on offer, so the answer has to be copy.
    QTest::newRow("copy only") << Qt::DropActions(Qt::CopyAction) << Qt::KeyboardModifiers() << Qt::CopyAction;
}

// Another program's files dragged in: the pointer (the drag-move answer) and the
// drop's result name the operation the tree carries out.
void OutlineViewTests::dropsReportTheOperationCarriedOut()
{
    QFETCH(Qt::DropActions, offered);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::DropAction, action);
    OutlineView tree;
    setTreeMasks(tree);
    FirstAllowedOperation coordinator;
    tree.dropCoordinator = [&] { return &coordinator; };
    // setUrls below stores its paths under this type, so it must be registered for the tree to
    // take an interest in the drag.
    tree.registerForDraggedTypes({QStringLiteral("text/uri-list")});
    // The tree is never shown or laid out, so it gets a size that contains the point used below.
    tree.resize(200, 200);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/elsewhere/a.md"))});
    const QPointF point(50, 50);
    // The events follow the order of a real drag: enter, move, drop. Qt sends nothing further to a
    // widget that turns down the enter event, hence the check before going on.
    QDragEnterEvent enter(point.toPoint(), offered, &data, Qt::LeftButton, keys);
    // A scroll area handles drag events through its viewport, so they go there and not to the tree
    // itself.
    QApplication::sendEvent(tree.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point.toPoint(), offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(tree.viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), action);
    QDropEvent drop(point, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(tree.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), action);
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication; a QGuiApplication would not do here.
    QApplication app(argc, argv);
    OutlineViewTests tests;
    PaletteFollowerTests follower;
    // qExec returns the number of failed tests, so the sum is zero only when both classes pass.
    // The second runs even if the first had failures.
    int failed = QTest::qExec(&tests, argc, argv);
    failed += QTest::qExec(&follower, argc, argv);
    return failed;
}

#include "OutlineViewTests.moc"
