/*
 * Checks that collapsing a LayoutTree replaces a split that has an empty pane with its other
 * child, and that tabs and panes are listed with a split's first child before its second. Expected
 * results are whole trees compared with LayoutTree's equality, which takes in the focused pane as
 * well.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/LayoutTree.h"

#include <QTest>

using namespace Zorvel;
using Panorel::ExternalTreeNode;

Q_DECLARE_METATYPE(Panorel::ExternalTreeNode)

void LayoutTreeTests::collapsingEmptyPanes_data()
{
    QTest::addColumn<ExternalTreeNode>("tree");
    QTest::addColumn<ExternalTreeNode>("expected");
    QTest::newRow("empty second pane gives way to the first")
        << split(10, pane(1, {1}), pane(2, {})) << pane(1, {1});
    // Split 11 loses pane 2 and gives its place to split 12, which keeps its own 0.3 divider while
    // split 10 keeps 0.7.
    QTest::newRow("deep empty pane removes only its parent split")
        << split(10, pane(1, {1}), split(11, pane(2, {}), split(12, pane(3, {3}), pane(4, {4}), "vertical", 0.3)),
                 "horizontal", 0.7)
        << split(10, pane(1, {1}), split(12, pane(3, {3}), pane(4, {4}), "vertical", 0.3), "horizontal", 0.7);
    QTest::newRow("no pane with tabs keeps the first pane, empty")
        << split(10, split(11, pane(1, {}), pane(2, {})), pane(3, {})) << pane(1, {});
    QTest::newRow("nothing to collapse") << split(10, pane(1, {1}), pane(2, {2}, 2), "vertical", 0.25)
                                         << split(10, pane(1, {1}), pane(2, {2}, 2), "vertical", 0.25);
}

void LayoutTreeTests::collapsingEmptyPanes()
{
    QFETCH(ExternalTreeNode, tree);
    QFETCH(ExternalTreeNode, expected);
    // The focus stays on pane 2 even in the rows where that pane collapses away.
    const LayoutTree collapsed = LayoutTree(tree, id(2)).collapsingEmptyPanes();
    QCOMPARE(collapsed, LayoutTree(expected, id(2))); // the focused pane id is kept as it was
}

void LayoutTreeTests::tabsAndPanesInTreeOrder()
{
    const LayoutTree tree(split(10, pane(1, {5, 6}), pane(2, {7})), std::nullopt);
    QStringList tabs;
    for (const auto &t : tree.tabs())
        tabs << t.id;
    QCOMPARE(tabs, (QStringList{id(5), id(6), id(7)}));
    QCOMPARE(tree.paneNodes().size(), 2);
    QCOMPARE(tree.paneNodes().at(1).id, id(2));
    QVERIFY(!(tree == LayoutTree(tree.tree(), id(1))));
}
