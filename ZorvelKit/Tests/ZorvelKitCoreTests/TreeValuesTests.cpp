/*
 * Tests the values behind a tree view: snapshots made of sections and items, the diff between two
 * child lists, and the state that announces its changes. Snapshots read children through a member
 * pointer and may alter what is shown with transformChildren, while the stored items stay
 * complete. Diffs are checked by fixed cases and by applying random ones, and state changes are
 * counted with signal spies.
 */
#include "ZorvelKitCoreTests.h"

#include "ZorvelKitCore/TreeDiff.h"
#include "ZorvelKitCore/TreeSnapshot.h"
#include "ZorvelKitCore/TreeState.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

struct Node {
    QString id;
    // No value means a leaf, while an empty list means a folder that has no children at present.
    // The tests depend on this difference.
    std::optional<QList<Node>> kids;
};

Node leaf(const QString &id) { return {id, std::nullopt}; }
Node folder(const QString &id, QList<Node> kids) { return {id, std::move(kids)}; }

QStringList ids(const QList<Node> &nodes)
{
    QStringList result;
    for (const Node &node : nodes)
        result << node.id;
    return result;
}

// Longest common subsequence length, the reference for a shortest script.
qsizetype lcs(const QList<int> &a, const QList<int> &b)
{
    std::vector<std::vector<qsizetype>> t(size_t(a.size() + 1), std::vector<qsizetype>(size_t(b.size() + 1)));
    // Filled from the end, so that t[i][j] is the length for the tails starting at i and j. The
    // extra last row and column stay zero and serve as the base, which also covers empty lists.
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    return t[0][0];
}

} // namespace

void TreeValuesTests::rootSnapshotHasOneSection()
{
    const TreeSnapshot<Node> snapshot(QList<Node>{});
    QCOMPARE(snapshot.sections.size(), 1);
    QCOMPARE(snapshot.sections.first().id, QVariant(QStringLiteral("zorvel.root")));
    QVERIFY(snapshot.sections.first().items.isEmpty());
    QVERIFY(!snapshot.sections.first().title);
}

void TreeValuesTests::insertSectionClampsTheIndex()
{
    TreeSnapshot<Node> snapshot(QList<Node>{});
    // Index 7 is past the end of a list with one section, so the section is appended. The next
    // call inserts at 0, which leaves the order 2, root, 1.
    snapshot.insertSection(TreeSection<Node>{QVariant(1), QStringLiteral("One"), {}, {}, {}}, 7);
    snapshot.insertSection(TreeSection<Node>{QVariant(2), {}, {}, SectionGroup("g"), {}}, 0);
    QCOMPARE(snapshot.sections.size(), 3);
    QCOMPARE(snapshot.sections[0].id, QVariant(2));
    QCOMPARE(snapshot.sections[2].id, QVariant(1));
}

void TreeValuesTests::emptyChildListIsNoLeaf()
{
    TreeSnapshot<Node> snapshot({folder("empty", {}), folder("full", {leaf("x")}), leaf("file")},
                                TreeSnapshot<Node>::member(&Node::kids));
    snapshot.transformChildren = [](QList<Node> &items, const LevelParent<Node> &parent) {
        // The callback also runs for the top level of a section, where the parent is not a Node.
        // Without this check the three top items would vanish too.
        if (std::holds_alternative<Node>(parent))
            items.clear(); // hide every child
    };
    const QList<Node> top = snapshot.resolvedItems(snapshot.sections.first());
    QCOMPARE(ids(top), (QStringList{"empty", "full", "file"}));
    QVERIFY(!snapshot.isLeaf(top[0]));
    // The only child is hidden, yet the item remains a folder: being a leaf depends on the stored
    // children, not on the transformed ones.
    QVERIFY(!snapshot.isLeaf(top[1]));
    QVERIFY(snapshot.isLeaf(top[2]));
    const auto hidden = snapshot.resolvedChildren(top[1]);
    // A folder whose children are all hidden gives an empty list, whereas a leaf gives no list at
    // all.
    QVERIFY(hidden.has_value() && hidden->isEmpty());
    QVERIFY(!snapshot.resolvedChildren(top[2]).has_value());
}

void TreeValuesTests::findItemSearchesHiddenDepthFirst()
{
    TreeSnapshot<Node> snapshot({folder("a", {folder("b", {folder("c", {leaf("deep")})})}), leaf("twin")},
                                TreeSnapshot<Node>::member(&Node::kids));
    // Every level is hidden here, so finding "deep" shows that the search goes through the stored
    // items and not the displayed ones.
    snapshot.transformChildren = [](QList<Node> &items, const LevelParent<Node> &) { items.clear(); };
    snapshot.appendSection(TreeSection<Node>{QVariant(2), {}, {}, {}, {folder("twin", {leaf("later")})}});
    const auto deep = snapshot.findItem(QStringLiteral("deep"));
    QVERIFY(deep);
    QCOMPARE(deep->id, QStringLiteral("deep"));
    const auto twin = snapshot.findItem(QStringLiteral("twin"));
    QVERIFY(twin && !twin->kids); // the earlier section's item wins
    QVERIFY(!snapshot.findItem(QStringLiteral("none")));
}

void TreeValuesTests::removeTopLevelItemsKeepsNestedOnes()
{
    TreeSnapshot<Node> snapshot({folder("a", {leaf("n")}), leaf("b"), leaf("c")},
                                TreeSnapshot<Node>::member(&Node::kids));
    // "n" exists only inside "a" and is not a top-level item, so naming it has no effect.
    snapshot.removeTopLevelItems(QSet<QString>{"n", "b"});
    QCOMPARE(ids(snapshot.sections.first().items), (QStringList{"a", "c"}));
    snapshot.removeTopLevelItems(QSet<QString>{"a", "c"});
    // The section stays even when its last item has been removed.
    QCOMPARE(snapshot.sections.size(), 1);
}

void TreeValuesTests::diffCases_data()
{
    QTest::addColumn<QString>("oldList");
    QTest::addColumn<QString>("newList");
    QTest::addColumn<QList<qsizetype>>("removals");
    QTest::addColumn<QList<qsizetype>>("insertions");
    QTest::newRow("equal") << "abc" << "abc" << QList<qsizetype>{} << QList<qsizetype>{};
    QTest::newRow("from empty") << "" << "ab" << QList<qsizetype>{} << QList<qsizetype>{0, 1};
    QTest::newRow("to empty") << "ab" << "" << QList<qsizetype>{0, 1} << QList<qsizetype>{};
    QTest::newRow("one removed") << "abc" << "ac" << QList<qsizetype>{1} << QList<qsizetype>{};
    // Removals are positions in the old list and insertions are positions in the new one. Here b
    // at 1 goes, x arrives at 1 and y at 4.
    QTest::newRow("replace and append") << "abcd" << "axcdy" << QList<qsizetype>{1} << QList<qsizetype>{1, 4};
}

void TreeValuesTests::diffCases()
{
    QFETCH(QString, oldList);
    QFETCH(QString, newList);
    QFETCH(QList<qsizetype>, removals);
    QFETCH(QList<qsizetype>, insertions);
    const auto toList = [](const QString &text) { return QList<QChar>(text.begin(), text.end()); };
    const ChildListDiff diff = TreeDiff::childLists(toList(oldList), toList(newList));
    QCOMPARE(diff.removals, removals);
    QCOMPARE(diff.insertions, insertions);
    QCOMPARE(diff.isEmpty(), removals.isEmpty() && insertions.isEmpty());
    QVERIFY(diff.validates(oldList.size(), newList.size()));

    // Either letter may be the one that moves, and both scripts are equally short, so only the
    // counts are compared.
    const ChildListDiff swap = TreeDiff::childLists(toList("ab"), toList("ba"));
    QCOMPARE(swap.removals.size(), 1);
    QCOMPARE(swap.insertions.size(), 1);
    // One removal and two insertions turn 3 items into 4, so a new length of 5 cannot be right.
    const ChildListDiff oneOutTwoIn{{0}, {0, 1}};
    QVERIFY(!oneOutTwoIn.validates(3, 5));
}

void TreeValuesTests::randomDiffsApplyAndAreShortest()
{
    // The fixed seed makes each run use the same lists, so a failure can be repeated.
    QRandomGenerator random(12345);
    for (int round = 0; round < 400; ++round) {
        QList<int> oldList;
        QList<int> newList;
        // Lengths run from 0 to 11 and values from 0 to 5, so empty lists and repeated values turn
        // up among the rounds.
        for (int i = random.bounded(12); i > 0; --i)
            oldList << random.bounded(6);
        for (int i = random.bounded(12); i > 0; --i)
            newList << random.bounded(6);
        const ChildListDiff diff = TreeDiff::childLists(oldList, newList);
        QVERIFY(diff.validates(oldList.size(), newList.size()));
        QVERIFY(std::is_sorted(diff.removals.begin(), diff.removals.end()));
        QVERIFY(std::is_sorted(diff.insertions.begin(), diff.insertions.end()));
        QList<int> applied = oldList;
        // Removing from the back keeps the smaller positions valid. The insertions then go in
        // ascending order, so that each item lands at its final position.
        for (auto it = diff.removals.rbegin(); it != diff.removals.rend(); ++it)
            applied.removeAt(*it);
        for (qsizetype index : diff.insertions)
            applied.insert(index, newList[index]);
        QCOMPARE(applied, newList);
        // Each element kept in common saves one removal and one insertion. For "abcd" and "axcdy"
        // three are kept, giving 4 + 5 - 6 = 3 steps.
        const qsizetype shortest = oldList.size() + newList.size() - 2 * lcs(oldList, newList);
        QCOMPARE(diff.removals.size() + diff.insertions.size(), shortest);
    }
}

void TreeValuesTests::stateAnnouncesOnlyRealAssignments()
{
    TreeState<QString> state;
    QVERIFY(state.selection().isEmpty() && state.expanded().isEmpty());
    QVERIFY(state.collapsedSections().isEmpty() && !state.focusedID());
    // The spies have to exist before the first assignment, as they count only signals sent after
    // their creation.
    QSignalSpy selection(state.notifier(), &TreeStateNotifier::selectionChanged);
    QSignalSpy expanded(state.notifier(), &TreeStateNotifier::expandedChanged);
    QSignalSpy sections(state.notifier(), &TreeStateNotifier::collapsedSectionsChanged);
    QSignalSpy focus(state.notifier(), &TreeStateNotifier::focusedIDChanged);

    state.setSelection({"a"});
    state.setSelection({"a"});
    QCOMPARE(selection.count(), 1);
    state.setExpanded({"x"});
    state.mutateExpanded([](QSet<QString> &set) { set.insert("x"); }); // unchanged, still announced
    QCOMPARE(expanded.count(), 2);
    state.setCollapsedSections({QVariant(1), QVariant("s")});
    // The same two sections in another order are an equal set, so nothing is announced.
    state.setCollapsedSections({QVariant("s"), QVariant(1)});
    QCOMPARE(sections.count(), 1);
    QVERIFY(state.isSectionCollapsed(QVariant("s")));
    state.setFocusedID(QStringLiteral("f"));
    state.setFocusedID(QStringLiteral("f"));
    // Clearing the focus is a real change. Together with the first assignment it makes two
    // signals, and the repeated "f" adds none.
    state.setFocusedID(std::nullopt);
    QCOMPARE(focus.count(), 2);
}
