#include "PlatformViews/OutlineView.h"

#include <QApplication>
#include <QTest>

class OutlineViewTests : public QObject {
    Q_OBJECT
private slots:
    void dropActions_data();
    void dropActions();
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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    OutlineViewTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "OutlineViewTests.moc"
