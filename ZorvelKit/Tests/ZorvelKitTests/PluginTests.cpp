/*
 * Exercises the filter, rename and drag-and-drop plugins on small in-memory trees. A test that
 * needs no widget installs a plugin in a bare context, applies a snapshot, drives the plugin and
 * reads the rendered snapshot or a call log; the others go through ViewFixture, because focus,
 * drop overlays and hover delays belong to a view. The helpers in the anonymous namespace stand in
 * for the plugins' collaborators: they give scripted answers and record what they were asked.
 * Where a context is used, the plugin is installed before the first snapshot is applied.
 */
#include "ZorvelKitTests.h"

#include "EngineFixture.h"
#include "ViewFixture.h"
#include "ZorvelKit/Plugins/DragDropPlugin.h"
#include "ZorvelKit/Plugins/FilterTransform.h"
#include "ZorvelKit/Plugins/RenamePlugin.h"

#include <QApplication>

using namespace Zorvel;

namespace {

using Context = TreeContext<TestItem>;

TestItem named(int id, const QString &name)
{
    return {id, name};
}

// docs/ (readme.md, notes.md) and src/ (main.cpp), each folder with its children.
TestTree docsTree()
{
    TestTree tree;
    Zorvel::TreeSection<TestItem> section;
    section.id = QStringLiteral("root");
    section.items = {named(1, "docs"), named(2, "src")};
    tree.sections = {section};
    // Ids 1 and 2 get an entry here while 10, 11 and 20 get none, so the snapshot answers nullopt
    // for those three and they count as files.
    tree.children.insert(1, {named(10, "readme.md"), named(11, "notes.md")});
    tree.children.insert(2, {named(20, "main.cpp")});
    return tree;
}

// Flattens the rendered snapshot depth first, a parent before its children. It follows the
// resolved children rather than visible rows, so the content of a collapsed folder is listed too.
QStringList renderedNames(const Context &context)
{
    QStringList names;
    // Dereferenced without a check, so callers come here after a snapshot has been applied.
    const auto &snapshot = *context.renderedSnapshot();
    // The lambda gets itself as an argument because a variable declared with auto cannot be used
    // in its own initializer.
    const auto walk = [&](const QList<TestItem> &items, const auto &self) -> void {
        for (const TestItem &item : items) {
            names.append(item.name);
            // No value means a file and ends the recursion; an empty folder recurses once and adds
            // nothing.
            if (const auto children = snapshot.resolvedChildren(item))
                self(*children, self);
        }
    };
    // Goes through resolvedItems instead of reading section.items, so that reordering or filtering
    // of a section's own level shows up in the names.
    for (const auto &section : snapshot.sections)
        walk(snapshot.resolvedItems(section), walk);
    return names;
}

// The matcher judges an item by its own name alone, ignoring case. Keeping the folder above a
// match is therefore the transform's work, not the matcher's.
std::shared_ptr<FilterTransform<TestItem>> nameFilter()
{
    return std::make_shared<FilterTransform<TestItem>>(
        [](const TestItem &item, const QString &query) { return item.name.contains(query, Qt::CaseInsensitive); });
}

// Reverses every child level, as a sort would order it.
class Reverser : public TreePlugin<TestItem>, public ItemsTransform<TestItem>, public std::enable_shared_from_this<Reverser> {
public:
    // shared_from_this() needs an object already owned by a shared_ptr, so create a Reverser with
    // make_shared before installing it.
    void install(Context &context) override { context.addTransform(shared_from_this(), TransformPriority::ordering); }
    void transform(TreeSnapshot<TestItem> &snapshot) override
    {
        // The transform found here is copied into the new closure before the member is
        // overwritten. Reading it back from the snapshot inside the closure would find the closure
        // itself. Within a level the reversal runs first, then the earlier transform.
        auto previous = snapshot.transformChildren;
        snapshot.transformChildren = [previous](QList<TestItem> &list, const LevelParent<TestItem> &parent) {
            std::reverse(list.begin(), list.end());
            if (previous)
                previous(list, parent);
        };
    }
};

// Returns the same verdict and the same drop result on each call. The two counters are separate so
// that a test can tell a handler that was consulted from one that carried out the drop.
class ScriptedHandler : public DropHandler<TestItem> {
public:
    ScriptedHandler(DropVerdict verdict, bool performs) : verdict(verdict), performs(performs) {}
    DropVerdict validateDrop(const TreeDropInfo<TestItem> &info) override
    {
        ++asked;
        // Keeps a copy, since the reference ends with the call while tests inspect target, index
        // and payload afterwards.
        last = info;
        return verdict;
    }
    bool performDrop(const TreeDropInfo<TestItem> &) override
    {
        ++performed;
        return performs;
    }
    DropVerdict verdict;
    bool performs;
    int asked = 0;
    int performed = 0;
    // Empty until the first validateDrop; tests that dereference it make the plugin ask this
    // handler first.
    std::optional<TreeDropInfo<TestItem>> last;
};

class NoDragFor2 : public DragSource<TestItem> {
public:
    bool canDrag(const TestItem &item) override { return item.id != 2; }
    // Offers no data of its own, so the local row format a test finds on a draggable row was added
    // by the plugin.
    PasteboardWriter pasteboardWriter(const TestItem &) override { return nullptr; }
};

// Collects the three kinds of ending in one list, so their order and number can be compared at
// once, as in "commit 1 typed" followed by "cancel 2". The callbacks capture this: the log must
// stay in place while a rename may still end.
struct RenameLog {
    QStringList calls;
    RenamePlugin<TestItem>::TextCallback commit()
    {
        return [this](const int &id, const QString &text) { calls.append(QStringLiteral("commit %1 %2").arg(id).arg(text)); };
    }
    RenamePlugin<TestItem>::TextCallback submit()
    {
        return [this](const int &id, const QString &text) { calls.append(QStringLiteral("submit %1 %2").arg(id).arg(text)); };
    }
    RenamePlugin<TestItem>::CancelCallback cancel()
    {
        return [this](const int &id) { calls.append(QStringLiteral("cancel %1").arg(id)); };
    }
};

} // namespace

void PluginTests::filterKeepsMatchesAndTheirAncestors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    // Trimming leaves an empty query, which switches filtering off: all five names remain.
    QTest::newRow("blanks filter nothing") << QStringLiteral(" \t ") << QStringList{"docs", "readme.md", "notes.md", "src", "main.cpp"};
    QTest::newRow("a file keeps its folder") << QStringLiteral("readme") << QStringList{"docs", "readme.md"};
    QTest::newRow("trimmed") << QStringLiteral("\tREADME ") << QStringList{"docs", "readme.md"};
    // A matching folder does not pull in its content: neither readme.md nor notes.md contains
    // "docs", so the folder stays without children.
    QTest::newRow("a folder keeps only matching children") << QStringLiteral("docs") << QStringList{"docs"};
    QTest::newRow("no match leaves the section empty") << QStringLiteral("zzz") << QStringList{};
}

void PluginTests::filterKeepsMatchesAndTheirAncestors()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    auto context = std::make_shared<Context>();
    auto filter = nameFilter();
    context->install(filter);
    context->apply(docsTree().snapshot(), ApplyMode::animated);
    // Set after the snapshot was applied, so the plugin itself has to bring about the new
    // rendering.
    filter->setQuery(query);
    QCOMPARE(renderedNames(*context), names);
    // Holds for "zzz" as well: a section that lost its items is still rendered.
    QCOMPARE(context->renderedSnapshot()->sections.size(), 1);
    // A query that trims to nothing must leave the level transform unset, not install one that
    // lets everything through.
    QCOMPARE(bool(context->renderedSnapshot()->transformChildren), !FilterTransform<TestItem>::trimmed(query).isEmpty());
}

void PluginTests::filterQueryChangesReloadOnce()
{
    auto context = std::make_shared<Context>();
    auto filter = nameFilter();
    context->install(filter);
    filter->setQuery(QStringLiteral("x")); // nothing applied yet: nothing runs
    context->apply(docsTree().snapshot(), ApplyMode::animated);
    QCOMPARE(context->stats().fullReloads, 0);
    // The same query again must not cost a reload; the counter stays at 0 until the text really
    // changes to "md".
    filter->setQuery(QStringLiteral("x"));
    QCOMPARE(context->stats().fullReloads, 0);
    filter->setQuery(QStringLiteral("md"));
    QCOMPARE(context->stats().fullReloads, 1);
    // Clearing the query brings back what "md" had hidden: two folders and three files make five
    // names.
    filter->setQuery(QString());
    QCOMPARE(renderedNames(*context).size(), 5);
}

void PluginTests::filterRunsBeforeEarlierLevelTransforms()
{
    auto context = std::make_shared<Context>();
    context->install(nameFilter());
    context->install(std::make_shared<Reverser>());
    // The letter "m" occurs in readme.md, notes.md and main.cpp, so the three files match and both
    // folders stay as their ancestors. The expected list thus holds all five names and differs
    // from the source in order alone.
    context->plugin<FilterTransform<TestItem>>()->setQuery(QStringLiteral("m"));
    context->apply(docsTree().snapshot(), ApplyMode::animated);
    // Sections are levels too: both come out reversed.
    QCOMPARE(renderedNames(*context), (QStringList{"src", "main.cpp", "docs", "notes.md", "readme.md"}));
}

void PluginTests::stemRanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    // A length of -1 stands for "no range"; other values count the characters before the
    // extension.
    QTest::addColumn<int>("length");
    QTest::newRow("notes.md") << "notes.md" << false << 5;
    // Just the last extension is left out: "archive.tar" has 11 characters.
    QTest::newRow("archive.tar.gz") << "archive.tar.gz" << false << 11;
    // The last dot starts the extension, so the first one belongs to the stem: "scratch." has 8
    // characters.
    QTest::newRow("scratch..tiff") << "scratch..tiff" << false << 8;
    QTest::newRow("README") << "README" << false << -1;
    // The one dot is the leading one, so there is no stem to set apart from an extension.
    QTest::newRow(".profile") << ".profile" << false << -1;
    // The name looks as if it had an extension; the directory flag decides against a range.
    QTest::newRow("folder") << "folder.d" << true << -1;
}

void PluginTests::stemRanges()
{
    QFETCH(QString, name);
    QFETCH(bool, isDirectory);
    QFETCH(int, length);
    const std::optional<TextRange> range = stemRange(name, isDirectory);
    QCOMPARE(range.has_value(), length >= 0);
    if (range)
        QCOMPARE(*range, (TextRange{0, length}));
}

void PluginTests::renameEndsExactlyOnce()
{
    auto context = std::make_shared<Context>();
    auto rename = std::make_shared<RenamePlugin<TestItem>>();
    context->install(rename);
    context->apply(TestTree::flat({1, 2}).snapshot(), ApplyMode::animated);
    RenameLog log;
    // Ending while idle calls nothing.
    rename->commit();
    rename->submit();
    rename->cancel();
    QVERIFY(log.calls.isEmpty());

    // Starts with a value on purpose: the nullopt expected below can then come from nowhere but
    // the callback having run.
    std::optional<int> seenDuringCallback = 0;
    rename->beginRename(1, QStringLiteral("a"), std::nullopt,
                        [&](const int &id, const QString &text) {
                            // Read inside the callback to show that the rename is already over
                            // when its callback runs, even though a second rename is what ended
                            // it.
                            seenDuringCallback = rename->editingID();
                            log.calls.append(QStringLiteral("commit %1 %2").arg(id).arg(text));
                        },
                        log.submit(), log.cancel());
    // Replaces the initial text "a", so the commit below must report the draft and not the name
    // the rename began with.
    rename->setDraft(QStringLiteral("typed"));
    // Another rename commits the first one.
    rename->beginRename(2, QStringLiteral("b"), std::nullopt, log.commit(), log.submit(), log.cancel());
    QCOMPARE(log.calls, QStringList{"commit 1 typed"});
    QCOMPARE(seenDuringCallback, std::nullopt);
    QCOMPARE(rename->editingID(), std::optional<int>(2));
    // Cancel ends the rename of row 2, so the submit after it finds nothing to end and adds no
    // entry.
    rename->cancel();
    rename->submit();
    QCOMPARE(log.calls, (QStringList{"commit 1 typed", "cancel 2"}));

    // A state-driven change of the edited row's selection commits it.
    rename->beginRename(2, QStringLiteral("b"), std::nullopt, log.commit(), log.submit(), log.cancel());
    // Calls the engine's hook by hand with two selections that differ in row 2, the edited one.
    // The draft was not touched, so the commit carries "b".
    context->engine().onWillChangeSelection({}, {2});
    QCOMPARE(log.calls.last(), QStringLiteral("commit 2 b"));
    rename->beginRename(1, QStringLiteral("c"), std::nullopt, log.commit(), log.submit(), log.cancel());
    // Row 1 is edited but is in neither set; a change that concerns row 3 must leave the rename
    // running.
    context->engine().onWillChangeSelection({2}, {2, 3});
    QCOMPARE(rename->editingID(), std::optional<int>(1));
}

void PluginTests::renameFieldTellsItsEndingsApart_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("focusBackInTree");
    // The expected text is a whole log entry: the kind of ending, the row id and, except for a
    // cancel, the final text.
    QTest::newRow("return") << "return" << "submit 1 renamed" << true;
    QTest::newRow("escape") << "escape" << "cancel 1" << true;
    QTest::newRow("click another row") << "other row" << "commit 1 renamed" << true;
    // Clicking the edited row counts as a submit, unlike a click on another row, which commits.
    QTest::newRow("click its own row") << "own row" << "submit 1 renamed" << true;
}

void PluginTests::renameFieldTellsItsEndingsApart()
{
    QFETCH(QString, ending);
    QFETCH(QString, call);
    QFETCH(bool, focusBackInTree);
    ViewFixture f;
    auto rename = std::make_shared<RenamePlugin<TestItem>>();
    f.context->install(rename);
    ViewFixture *fixture = &f;
    // The host binds the rename field when it makes its view: make it again.
    TreeView<TestItem> host(f.context, TreeStyle::sidebar(), {}, [](const TestItem &item) { return RowContent{item.name, {}, {}}; });
    f.view.reset(host.makeView());
    // The set-up from the fixture's constructor went with the view it made, so the new view needs
    // its size again.
    f.view->resize(300, 400);
    f.context->apply(TestTree::flat({1, 2}).snapshot(), ApplyMode::animated);
    // The window has to be on screen before the field can take the keyboard focus awaited below.
    f.show();
    RenameLog log;
    rename->beginRename(1, QStringLiteral("item 1.md"), stemRange(QStringLiteral("item 1.md"), false), log.commit(),
                        log.submit(), log.cancel());
    // The field is the index widget of the edited row. The cast gives null if the row has none or
    // another type, and the check after it leaves the test before the pointer is used.
    auto *field = qobject_cast<RenameField *>(f.view->indexWidget(fixture->indexOf(1)));
    QVERIFY(field);
    // Polled, since focus can arrive through the event loop; the keys below are meant for a field
    // that has it.
    QTRY_VERIFY(field->hasFocus());
    // The sidebar's tree is transparent; the field covers the label it edits.
    QCOMPARE(f.view->palette().color(QPalette::Base).alpha(), 0);
    QCOMPARE(field->palette().color(QPalette::Base).alpha(), 255);
    // The stem range of "item 1.md" is {0, 6}, so typing replaces these six characters and spares
    // the extension.
    QCOMPARE(field->selectedText(), QStringLiteral("item 1"));
    QTest::keyClicks(field, QStringLiteral("renamed"));
    // Typing over the selection left "renamed.md" with the cursor after "renamed"; three deletes
    // take away ".", "m" and "d".
    QTest::keyClick(field, Qt::Key_Delete, Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Delete, Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Delete, Qt::NoModifier);
    QCOMPARE(rename->draft(), QStringLiteral("renamed"));
    if (ending == "return") {
        QTest::keyClick(field, Qt::Key_Return);
    } else if (ending == "escape") {
        QTest::keyClick(field, Qt::Key_Escape);
    } else if (ending == "other row") {
        f.click(f.indexOf(2));
    } else {
        const QRect row = f.view->visualRect(f.indexOf(1));
        // Sent to the viewport near its right edge, at the height of the edited row, so that the
        // click reaches the row and not the field.
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, QPoint(f.view->viewport()->width() - 2, row.center().y()));
    }
    // Compares the whole list: the loss of focus that goes with an ending must not add a second
    // entry, such as a commit after a submit.
    QTRY_COMPARE(log.calls, QStringList{call});
    QVERIFY(!rename->editingID());
    if (focusBackInTree)
        QTRY_VERIFY(f.view->hasFocus());
}

void PluginTests::dropsResolveTheirTarget_data()
{
    // A proposed id of 0 stands for no row. In both index columns -1 means no position, that is, a
    // drop onto the target itself.
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("childIndex");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("expectedIndex");
    // Folder 1 (10, 11) and file 2 in section "s"; file 3 at the top.
    QTest::newRow("onto a folder") << 1 << -1 << "item 1" << -1;
    // A file cannot take the drop, so it goes to the parent at the file's own position: 11 is the
    // second child of 1, hence index 1.
    QTest::newRow("onto a file in a folder") << 11 << -1 << "item 1" << 1;
    QTest::newRow("onto a file in a section") << 2 << -1 << "section s" << 1;
    // The section of file 3 has no title, so the file counts as a top-level row: section "s" is at
    // 0 and file 3 at 1.
    QTest::newRow("onto a file at the top") << 3 << -1 << "root" << 1;
    // A proposed gap keeps its index; redirection concerns drops onto a row.
    QTest::newRow("between rows") << 1 << 0 << "item 1" << 0;
    QTest::newRow("the top level") << 0 << -1 << "root" << -1;
}

void PluginTests::dropsResolveTheirTarget()
{
    QFETCH(int, proposed);
    QFETCH(int, childIndex);
    QFETCH(QString, target);
    QFETCH(int, expectedIndex);
    ViewFixture f;
    auto handler = std::make_shared<ScriptedHandler>(DropVerdict::accept(DragOperation::move), true);
    auto plugin = std::make_shared<DragDropPlugin<TestItem>>(nullptr, QList<std::shared_ptr<DropHandler<TestItem>>>{handler});
    f.context->install(plugin);
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1, 2});
    tree.addSection(QStringLiteral("top"), std::nullopt, {3});
    tree.setChildren(1, {10, 11});
    // Expanded before the snapshot is applied, so folder 1 opens with its children in place.
    f.context->state().setExpanded({1});
    f.context->apply(tree.snapshot(), ApplyMode::animated);
    QMimeData data;
    // The source allows copy and move; the handler's verdict picks move out of the two.
    const DragOperations operation = plugin->validateDrop({&data, DragOperation::copy | DragOperation::move},
                                                          proposed ? f.context->engine().node(proposed) : nullptr,
                                                          childIndex, *f.view);
    QCOMPARE(operation, DragOperation::move);
    const TreeDropInfo<TestItem> &info = *handler->last;
    // Stays "root" when the target is neither an item nor a section.
    QString described = QStringLiteral("root");
    if (const TestItem *item = info.target.asItem())
        described = QStringLiteral("item %1").arg(item->id);
    else if (const QVariant *section = info.target.asSection())
        described = QStringLiteral("section ") + section->toString();
    QCOMPARE(described, target);
    QCOMPARE(info.childIndex.value_or(-1), expectedIndex);
    // No dragWillBegin came before, so the payload is the outside data, passed on as the same
    // object.
    QCOMPARE(info.payload.externalData(), &data);
    // The view is given the resolved position, not the proposed one: a drop onto file 11 arrives
    // as -1 and is shown at 1.
    QCOMPARE(f.view->dropChildIndex(), expectedIndex);
    QCOMPARE(f.view->isDropOverlayShown(), target != "root");
}

void PluginTests::dropHandlerChainStopsAtTheFirstAnswer()
{
    ViewFixture f;
    auto denier = std::make_shared<ScriptedHandler>(DropVerdict::deny(), true);
    auto failing = std::make_shared<ScriptedHandler>(DropVerdict::accept(DragOperation::copy), false);
    auto accepting = std::make_shared<ScriptedHandler>(DropVerdict::accept(DragOperation::move), true);
    auto plugin = std::make_shared<DragDropPlugin<TestItem>>(nullptr, QList<std::shared_ptr<DropHandler<TestItem>>>{accepting});
    f.context->install(plugin);
    // Added with 50, this handler must be asked before the one the plugin was built with.
    f.context->addDropHandler(denier, 50);
    TestTree tree = TestTree::flat({1, 2});
    // An empty entry makes row 1 a folder, which the hover check at the end needs.
    tree.setChildren(1, {});
    f.context->apply(tree.snapshot(), ApplyMode::animated);
    QMimeData data;
    OutlineBox *folder = f.context->engine().node(1);
    QCOMPARE(plugin->validateDrop({&data, DragOperation::move}, folder, -1, *f.view), DragOperation::none);
    // The denier would report success if it were told to perform, so the false result comes from
    // its verdict.
    QVERIFY(!plugin->acceptDrop({&data, DragOperation::move}, folder, -1, *f.view));
    QCOMPARE(accepting->asked, 0);

    // An accepting handler whose drop fails is not followed by later ones.

    auto context = std::make_shared<Context>();
    // The failing handler has to be asked first: it is both added first and given the higher
    // number.
    context->addDropHandler(failing, 10);
    context->addDropHandler(accepting, 0);
    // Brings no handlers of its own, so the two in the context are the whole chain.
    auto second = std::make_shared<DragDropPlugin<TestItem>>(nullptr, QList<std::shared_ptr<DropHandler<TestItem>>>{});
    context->install(second);
    context->apply(tree.snapshot(), ApplyMode::animated);
    TreeView<TestItem> host(context, TreeStyle::sidebar(), {}, [](const TestItem &item) { return RowContent{item.name, {}, {}}; });
    std::unique_ptr<ZorvelOutlineView> view(host.makeView());
    // No validateDrop came first: acceptDrop has to find the handler for the drop itself.
    QVERIFY(!second->acceptDrop({&data, DragOperation::copy}, context->engine().node(1), -1, *view));
    QCOMPARE(failing->performed, 1);
    QCOMPARE(accepting->performed, 0);
    // A collapsed folder that accepts a drop opens after the hover delay.
    second->autoExpandDelayMs = 10;
    QCOMPARE(second->validateDrop({&data, DragOperation::copy}, context->engine().node(1), -1, *view), DragOperation::copy);
    // Checked with no event processing since the validation, so the short delay cannot have run
    // out yet.
    QVERIFY(view->isDragExpandPending());
    QCOMPARE(view->registeredDraggedTypes(), (QStringList{"text/uri-list", localDragMimeType}));
}

void PluginTests::dragsCarryLocalRowsOrOutsideData()
{
    ViewFixture f;
    auto handler = std::make_shared<ScriptedHandler>(DropVerdict::accept(DragOperation::move), true);
    auto plugin = std::make_shared<DragDropPlugin<TestItem>>(std::make_shared<NoDragFor2>(),
                                                             QList<std::shared_ptr<DropHandler<TestItem>>>{handler});
    f.context->install(plugin);
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1, 2, 3});
    f.context->apply(tree.snapshot(), ApplyMode::animated);
    OutlineBox *section = f.context->engine().sectionBox(QStringLiteral("s"));
    // A section header yields no writer, so it cannot be dragged; row 2 below is refused by the
    // drag source instead.
    QVERIFY(!plugin->pasteboardWriter(section));
    QVERIFY(!plugin->pasteboardWriter(f.context->engine().node(2)));
    const PasteboardWriter record = plugin->pasteboardWriter(f.context->engine().node(3));
    QVERIFY(record && record->formats.count(localDragMimeType));

    // Rows are handed over out of tree order and with a section among them. The ids must come out
    // as 3, 1: the order is kept and the section skipped.
    plugin->dragWillBegin({f.context->engine().node(3), section, f.context->engine().node(1)});
    QMimeData data;
    plugin->validateDrop({&data, DragOperation::move}, section, 0, *f.view);
    QCOMPARE(*handler->last->payload.localIDs(), (QList<int>{3, 1}));
    // Ends the local drag. The same mime data, offered again below, must then count as outside
    // data and not as rows 3 and 1.
    plugin->dragEnded();
    plugin->validateDrop({&data, DragOperation::move}, section, 0, *f.view);
    QCOMPARE(handler->last->payload.externalData(), &data);
}
