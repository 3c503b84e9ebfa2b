/*
 * Checks the list's building blocks without a window: section identity and equality, the node
 * cache, AnyHashable, the published state objects, the item traits, the style presets and a
 * controller with no view. The state objects are watched with QSignalSpy, because what matters is
 * how often they announce as well as what they hold. Data functions ending in _data feed the test
 * of the same name, so their columns and that test's QFETCH lines must agree in name and type.
 */
#include "BranchworkTests.h"
#include "TestItems.h"

#include "Branchwork/ZKListController.h"
#include "Branchwork/ZKListModel.h"
#include "Branchwork/ZKListStyle.h"
#include "Branchwork/ZKNodes.h"
#include "Branchwork/ZKSection.h"

#include <QSignalSpy>
#include <QTest>

using namespace Branchwork;

using OptionalText = std::optional<QString>;
using OptionalHashable = std::optional<AnyHashable>;

// The rows give the order of choice: userInfo wins, the title stands in for it, and a section with
// neither has no identity.
void ModelTests::sectionIdentity_data()
{
    QTest::addColumn<OptionalText>("title");
    QTest::addColumn<OptionalHashable>("userInfo");
    QTest::addColumn<OptionalHashable>("identity");
    // Both are present and the result is 7, so a title can change without changing the identity.
    QTest::newRow("title and userInfo") << OptionalText("Files") << OptionalHashable(AnyHashable(7))
                                        << OptionalHashable(AnyHashable(7));
    QTest::newRow("title only") << OptionalText("Files") << OptionalHashable() << OptionalHashable(AnyHashable(QString("Files")));
    QTest::newRow("userInfo only") << OptionalText() << OptionalHashable(AnyHashable(7)) << OptionalHashable(AnyHashable(7));
    QTest::newRow("neither") << OptionalText() << OptionalHashable() << OptionalHashable();
}

void ModelTests::sectionIdentity()
{
    QFETCH(OptionalText, title);
    QFETCH(OptionalHashable, userInfo);
    QFETCH(OptionalHashable, identity);
    // The item is the same for each row, so only title and userInfo can make a difference here.
    QCOMPARE(ZKSection<PathItem>(title, {leaf("a")}, userInfo).id(), identity);
}

// Title and items are kept equal while userInfo varies, which shows that another or a missing
// userInfo makes sections unequal.
void ModelTests::sectionEquality()
{
    const ZKSection<PathItem> section(QString("S"), {leaf("a")}, AnyHashable(1));
    QCOMPARE(section, ZKSection<PathItem>(QString("S"), {leaf("a")}, AnyHashable(1)));
    QVERIFY(!(section == ZKSection<PathItem>(QString("S"), {leaf("a")}, AnyHashable(2))));
    QVERIFY(!(section == ZKSection<PathItem>(QString("S"), {leaf("a")})));
    // The wrapper always yields one section, even for no items. It has neither title nor userInfo
    // and so, by the table above, no identity.
    const auto single = ZKSection<PathItem>::single({});
    QCOMPARE(single.size(), 1);
    QVERIFY(!single.first().title && single.first().items.isEmpty() && !single.first().userInfo);
}

// A section keeps its node object while its identity lasts. Title and userInfo are overwritten in
// place and the children stay.
void ModelTests::sectionNodeCacheKeepsOneNodePerIdentity()
{
    ZKSectionNodeCache cache;
    const AnyHashable id(QString("files"));
    const auto first = cache.nodeForSection(id, "Files", AnyHashable(1));
    // A child is added by hand to show that asking for the node again does not empty it.
    first->children.append(std::make_shared<ZKItemNode<PathItem>>(leaf("a")));
    // Same id with another title and no userInfo: the existing node is returned with both values
    // replaced.
    const auto second = cache.nodeForSection(id, "Documents", std::nullopt);
    QCOMPARE(second.get(), first.get());
    QCOMPARE(second->title, QString("Documents"));
    QVERIFY(!second->userInfo);
    QCOMPARE(second->children.size(), 1);

    // The argument names the ids to keep, so an empty set drops every node.
    cache.prune({id});
    QCOMPARE(cache.count(), 1);
    cache.prune({});
    QCOMPARE(cache.count(), 0);
    // The variable "first" still owns the old node, so its address cannot be taken by the new one
    // and the pointers differ for certain.
    QVERIFY(cache.nodeForSection(id, "Files", std::nullopt).get() != first.get());
}

void ModelTests::anyHashableComparesTypeAndValue()
{
    QCOMPARE(AnyHashable(QString("a")), AnyHashable(QString("a")));
    // Equal values must hash alike, or lookups in a QSet or QHash keyed by AnyHashable would miss
    // them.
    QCOMPARE(qHash(AnyHashable(QString("a"))), qHash(AnyHashable(QString("a"))));
    // Both hold the number 1, but int and qint64 are different types and do not compare equal.
    QVERIFY(!(AnyHashable(1) == AnyHashable(qint64(1))));
    QVERIFY(!(AnyHashable(1) == AnyHashable()));
    QCOMPARE(AnyHashable(), AnyHashable());
    QCOMPARE(AnyHashable(5).as<int>(), std::optional<int>(5));
    // Asking for another type than the stored one gives an empty optional, with no conversion.
    QVERIFY(!AnyHashable(5).as<QString>());
}

// The selection starts empty. Setting "a" and emptying it again are changes, while the repeated
// "a" in between is not, which gives 2.
void ModelTests::liveSelectionAnnouncesOnlyChanges()
{
    ZKLiveSelection<QString> live;
    QSignalSpy changes(live.notifier(), &ZKLiveSelectionNotifier::idsChanged);
    live.setIds({"a"});
    live.setIds({"a"});
    live.setIds({});
    QCOMPARE(changes.count(), 2);
}

// Unlike the live selection, the model announces each assignment, equal or not.
void ModelTests::listModelPublishesEveryAssignment()
{
    ZKListModel<QString> model;
    QSignalSpy willChange(model.notifier(), &ZKListModelNotifier::objectWillChange);
    QSignalSpy selection(model.notifier(), &ZKListModelNotifier::selectionPublished);
    QSignalSpy collapsed(model.notifier(), &ZKListModelNotifier::collapsedSectionsPublished);
    model.setSelection({"a"});
    model.setSelection({"a"});
    // Empty replaces empty and is still published. Together with the two selection writes this
    // makes 3 announcements of objectWillChange.
    model.setCollapsedSections({});
    QCOMPARE(selection.count(), 2);
    QCOMPARE(collapsed.count(), 1);
    QCOMPARE(willChange.count(), 3);
}

// The field column is an index into the two arrays of the test below, so the rows here and the
// entries there must keep the same order.
void ModelTests::inlineEditStateAnnouncements_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("repeatAnnounces");
    QTest::newRow("item id") << 0 << false;
    QTest::newRow("text") << 1 << false;
    QTest::newRow("select range") << 2 << false;
    // A std::function cannot be compared with another, so a repeated callback cannot be recognised
    // and is announced again.
    QTest::newRow("on commit") << 3 << true;
    QTest::newRow("on submit") << 4 << true;
    QTest::newRow("on cancel") << 5 << true;
}

void ModelTests::inlineEditStateAnnouncements()
{
    QFETCH(int, field);
    QFETCH(bool, repeatAnnounces);
    ZKInlineEditState state;
    // Entry n writes the property whose change signal is entry n of the announcements array.
    const std::function<void()> write[] = {
        [&] { state.setEditingItemId(AnyHashable(QString("a"))); },
        [&] { state.setEditingText("name"); },
        [&] { state.setEditingSelectRange(ZKTextRange{0, 4}); },
        [&] { state.setEditingOnCommit([](const AnyHashable &, const QString &) {}); },
        [&] { state.setEditingOnSubmit([](const AnyHashable &, const QString &) {}); },
        [&] { state.setEditingOnCancel([](const AnyHashable &) {}); },
    };
    const char *announcements[] = {SIGNAL(editingItemIdChanged()), SIGNAL(editingTextChanged()),
                             SIGNAL(editingSelectRangeChanged()), SIGNAL(editingOnCommitChanged()),
                             SIGNAL(editingOnSubmitChanged()), SIGNAL(editingOnCancelChanged())};
    QSignalSpy spy(&state, announcements[field]);
    // The first write replaces the initial value and announces once. The second brings the same
    // value, and only the callbacks announce it again.
    write[field]();
    write[field]();
    QCOMPARE(spy.count(), repeatAnnounces ? 2 : 1);
}

void ModelTests::itemProtocolDefaults()
{
    using Plain = ZKListItemTraits<PlainItem>;
    // PlainItem has no listChildren(), so the traits treat it as a leaf.
    QVERIFY(Plain::isLeaf(PlainItem{1}));
    // The map has no entry for 3, so the id comes back unchanged.
    QCOMPARE(Plain::remapped(3, {{1, 2}}), 3);
    QCOMPARE(Plain::remapped(1, {{1, 2}}), 2);

    using Path = ZKListItemTraits<PathItem>;
    QVERIFY(!Path::isLeaf(folder("a")));
    // An empty child list still makes a container; only a missing list makes a leaf.
    QVERIFY(Path::listChildren(folder("a"))->isEmpty());
    QVERIFY(Path::isLeaf(leaf("a")));
    const QHash<QString, QString> moves{{"a/b", "c/b"}};
    // "a/b/x" begins with "a/b/", so the first three characters give way to "c/b" and the result
    // is "c/b/x". "a/bx" lacks the slash after "a/b" and stays as it is.
    QCOMPARE(Path::remapped("a/b/x", moves), QString("c/b/x"));
    QCOMPARE(Path::remapped("a/bx", moves), QString("a/bx"));
}

// An empty rowHeight means that the style sets none. The tableStyle column holds the enum's
// integer value, so reordering that enum would fail these rows.
void ModelTests::stylePresets_data()
{
    QTest::addColumn<ZKListStyle>("style");
    QTest::addColumn<std::optional<double>>("rowHeight");
    QTest::addColumn<double>("indentation");
    QTest::addColumn<int>("tableStyle");
    QTest::addColumn<bool>("floats");
    QTest::addColumn<bool>("drawsBackground");
    QTest::newRow("default") << ZKListStyle::defaultStyle() << std::optional<double>() << 14.0 << 3 << false << false;
    QTest::newRow("sidebar") << ZKListStyle::sidebar() << std::optional<double>(28) << 14.0 << 3 << true << false;
    QTest::newRow("plain") << ZKListStyle::plain() << std::optional<double>() << 16.0 << 0 << true << true;
}

void ModelTests::stylePresets()
{
    QFETCH(ZKListStyle, style);
    QFETCH(std::optional<double>, rowHeight);
    QFETCH(double, indentation);
    QFETCH(int, tableStyle);
    QFETCH(bool, floats);
    QFETCH(bool, drawsBackground);
    QCOMPARE(style.rowHeight, rowHeight);
    QCOMPARE(style.indentationPerLevel, indentation);
    QCOMPARE(int(style.tableStyle), tableStyle);
    QCOMPARE(style.floatsGroupRows, floats);
    QCOMPARE(style.drawsBackground, drawsBackground);
    QVERIFY(!style.alwaysEmphasized);
}

// Checks the controller's stored requests and that its view operations can be called with no view
// attached.
void ModelTests::controllerPendingMoveAndViewlessOperations()
{
    ZKListController controller;
    controller.refresh();
    QCOMPARE(controller.dataVersion(), 1);
    controller.moveItems(QHash<QString, QString>{{"a", "b"}}, true, false);
    // The second move replaces the first instead of joining it: one entry is left, keyed "c", and
    // the animated flag is now false.
    controller.moveItems(QHash<QString, QString>{{"c", "d"}}, false, true);
    QCOMPARE(controller.pendingMoveRemap()->size(), 1);
    QCOMPARE(controller.pendingMoveRemap()->value(AnyHashable(QString("c"))), AnyHashable(QString("d")));
    QVERIFY(!controller.pendingMoveAnimated());
    // Announcing a move does not raise the data version; refresh() alone has done so here.
    QCOMPARE(controller.dataVersion(), 1);
    controller.resetPendingMove();
    // After the reset no move is pending, and the flag for remapping the selection reads true.
    QVERIFY(!controller.pendingMoveRemap() && controller.pendingMoveRemapSelection());
    // Without a view every view operation does nothing.
    controller.scrollToSelection();
    controller.makeFirstResponder();
    controller.revealSelection();
    controller.expandAll();
    QVERIFY(!controller.outlineView());
}
