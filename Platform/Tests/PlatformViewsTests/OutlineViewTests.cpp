#include "PlatformViews/OutlineView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class OutlineViewTests : public QObject {
    Q_OBJECT
private slots:
    void dropActions_data();
    void dropActions();
    void rowsMoveOnlyWithinTheApplication_data();
    void rowsMoveOnlyWithinTheApplication();
};

using Platform::DragOperations;
using Platform::OutlineView;
namespace DragOperation = Platform::DragOperation;

void OutlineViewTests::dropActions_data()
{
    QTest::addColumn<DragOperations>("operations");
    QTest::addColumn<Qt::DropAction>("action");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::newRow("none") << DragOperations(DragOperation::none) << Qt::IgnoreAction << Qt::DropActions();
    QTest::newRow("move wins over copy") << DragOperations(DragOperation::copy | DragOperation::move) << Qt::MoveAction
                                         << (Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("copy") << DragOperations(DragOperation::copy) << Qt::CopyAction << Qt::DropActions(Qt::CopyAction);
    QTest::newRow("link") << DragOperations(DragOperation::link) << Qt::LinkAction << Qt::DropActions(Qt::LinkAction);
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
    view.setDraggingSourceOperationMask(DragOperation::copy | DragOperation::move, true);
    view.setDraggingSourceOperationMask(DragOperation::copy, false);
}

} // namespace

Q_DECLARE_METATYPE(DragSource)

void OutlineViewTests::rowsMoveOnlyWithinTheApplication_data()
{
    QTest::addColumn<DragSource>("source");
    QTest::addColumn<DragOperations>("allowed");
    QTest::newRow("this tree") << DragSource::thisTree << DragOperations(DragOperation::copy | DragOperation::move);
    QTest::newRow("a tree of another window") << DragSource::treeOfAnotherWindow
                                              << DragOperations(DragOperation::copy | DragOperation::move);
    QTest::newRow("another widget of this application") << DragSource::otherWidgetOfThisApplication
                                                        << DragOperations(DragOperation::copy);
    QTest::newRow("another application") << DragSource::otherApplication << DragOperations(DragOperation::copy);
}

void OutlineViewTests::rowsMoveOnlyWithinTheApplication()
{
    QFETCH(DragSource, source);
    QFETCH(DragOperations, allowed);
    OutlineView tree;
    OutlineView otherWindowTree;
    QLabel otherWidget;
    setTreeMasks(tree);
    setTreeMasks(otherWindowTree);
    // Every destination sees what a drag offers: another program must never be
    // able to take the files away from the workspace.
    QCOMPARE(tree.offeredDragActions(), Qt::DropActions(Qt::CopyAction));

    const QObject *dragSource = nullptr;
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction; // a file manager's drag
    switch (source) {
    case DragSource::thisTree:
        dragSource = &tree;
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
    QCOMPARE(tree.incomingOperations(dragSource, offered), allowed);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    OutlineViewTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "OutlineViewTests.moc"
