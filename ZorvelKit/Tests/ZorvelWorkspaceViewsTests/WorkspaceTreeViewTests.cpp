/*
 * Checks the view that shows a workspace's tree: when it gives way to the placeholder, what its
 * row labels and section headers hold, and how clicks, icon pickers and the rename field behave.
 * The label and header tests call the view's static functions on hand-made values and need no
 * window. The others show a real view on a fixture's folder and wait until its rows exist before
 * they click on or measure them. Changes that reach the view through the store or the disk are
 * polled for.
 */
#include "WorkspaceViewTests.h"

#include "WorkspaceFixture.h"

#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspace/Plugins/FileSectionInfo.h"
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"
#include "ZorvelWorkspaceViews/NoFolderPlaceholder.h"
#include "ZorvelWorkspaceViews/Popover.h"
#include "ZorvelWorkspaceViews/WorkspaceTreeView.h"
#include "ZorvelWorkspaceViews/WorktreeActions.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Zorvel;

namespace {

// A window's list over the fixture's store, its active tree shown in a view.
struct ShownTree {
    // The order of these members matters: the list uses the fixture's store and the view uses the
    // list's active tree. They are built from top to bottom and destroyed the other way round.
    WorkspaceFixture fixture;
    WorkspaceList list{*fixture.store, std::nullopt, {}, fixture.services()};
    WorkspaceTreeView view{*list.activeTree(), *fixture.store};

    explicit ShownTree(const QStringList &layout) : fixture(layout)
    {
        // A fixed size gives the rows real rectangles to click on, and isVisible is true only for
        // widgets inside a shown window.
        view.resize(260, 400);
        view.show();
    }
    WorkspaceTree &tree() { return *list.activeTree(); }
    // The outline index of a path's row, once the tree shows it.
    QModelIndex index(const QString &relative)
    {
        // While the tree doesn't have the row there is no node, and the invalid index returned
        // lets callers poll with isValid.
        NodeBox<FileRow> *node = tree().treeContext().engine().node(WorkspaceFixture::row(tree(), fixture.path(relative)));
        return node ? view.outlineView()->outlineModel()->indexFor(node) : QModelIndex();
    }
    // In the viewport's coordinates, as the mouse events need. Wait for the row's index first: an
    // invalid one has an empty rectangle.
    QPoint centre(const QString &relative) { return view.outlineView()->visualRect(index(relative)).center(); }
};

// Only the name and the folder flag are set, which is enough for a label; the row's id stays at
// its default and belongs to no tree.
FileRow plainFileRow(const QString &name, bool isDirectory)
{
    FileRow row;
    row.name = name;
    row.isDirectory = isDirectory;
    return row;
}

} // namespace

void WorkspaceTreeViewTests::showsTree_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("storedRoots");
    QTest::addColumn<bool>("shows");

    QTest::newRow("listed with its root") << true << true << true;
    QTest::newRow("listed, every root removed") << true << false << false;
    // The stored roots are still there, but a workspace that is not in the list counts as gone.
    QTest::newRow("no longer listed (being removed)") << false << true << false;
}

void WorkspaceTreeViewTests::showsTree()
{
    QFETCH(bool, listed);
    QFETCH(bool, storedRoots);
    WorkspaceFixture fixture({"a.md"});
    const std::unique_ptr<WorkspaceTree> tree = fixture.open();
    // A copy, so clearing its roots changes neither the store nor the tree. The answer must
    // therefore come from the list passed in, not from the roots the tree still has.
    Space space = fixture.space();
    if (!storedRoots)
        space.roots.clear();
    const QList<Space> spaces = listed ? QList<Space>{space} : QList<Space>{};
    QTEST(WorkspaceTreeView::showsTree(spaces, *tree), "shows");
}

void WorkspaceTreeViewTests::placeholderReplacesTheTreeWhenTheRootsGo()
{
    ShownTree shown({"a.md"});
    QVERIFY(shown.view.isShowingTree());
    QVERIFY(shown.view.actions()->isVisible());

    shown.fixture.store->removeRootFromSpace(shown.fixture.url(), shown.tree().id());
    QTRY_VERIFY(!shown.view.isShowingTree());
    QVERIFY(shown.view.placeholder()->isVisible());
    QVERIFY(!shown.view.actions()->isVisible());
    QVERIFY(!shown.view.outlineView()->isVisible());

    // The workspace itself stayed in the store without roots, so the same view can go back to its
    // tree.
    shown.fixture.store->addRootToSpace(shown.fixture.url(), shown.tree().id());
    QTRY_VERIFY(shown.view.isShowingTree());
}

void WorkspaceTreeViewTests::rowLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<bool>("withNamePlugin");
    QTest::addColumn<QString>("shown");

    QTest::newRow("hidden extension") << "a.md" << false << true << "a";
    QTest::newRow("other extension") << "b.txt" << false << true << "b.txt";
    // A folder's ".md" is part of its name, not an extension to hide.
    QTest::newRow("folder keeps its name") << "notes.md" << true << true << "notes.md";
    QTest::newRow("no name plugin") << "a.md" << false << false << "a.md";
}

void WorkspaceTreeViewTests::rowLabels()
{
    QFETCH(QString, name);
    QFETCH(bool, isDirectory);
    QFETCH(bool, withNamePlugin);
    FileNamePlugin names;
    // The plugin asks for the extensions through this function; they are written without the dot.
    names.hiddenExtensions = [] { return QSet<QString>{"md"}; };
    const FileRow row = plainFileRow(name, isDirectory);

    const FileRowLabel label = WorkspaceTreeView::rowLabel(row, withNamePlugin ? &names : nullptr, nullptr);
    QTEST(label.name(), "shown");
    // Without an icon plugin every row shows the document symbol.
    QCOMPARE(label.icon(), DisplayIcon::sfSymbol("doc"));

    FileIconPlugin icons(nullptr);
    // Compared with the plugin's own answer, so the test holds whatever icon the plugin picks.
    QCOMPARE(WorkspaceTreeView::rowLabel(row, nullptr, &icons).icon(), icons.displayIcon(row));
}

void WorkspaceTreeViewTests::sectionHeaders_data()
{
    QTest::addColumn<QVariant>("userInfo");
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<bool>("hasMenu");

    QTest::newRow("root folder") << QVariant::fromValue(FileSectionInfo{std::nullopt, QString("/w/notes")})
                                 << std::optional<QString>("notes") << true;
    QTest::newRow("root folder with an icon") << QVariant::fromValue(FileSectionInfo{QString("star.fill"), QString("/w")})
                                              << std::optional<QString>("w") << true;
    // The menu depends on the root path: an icon alone doesn't make the section a root folder.
    QTest::newRow("info without a root path") << QVariant::fromValue(FileSectionInfo{QString("star.fill"), std::nullopt})
                                              << std::optional<QString>("Pinned") << false;
    // A plain string is not section info, even when it reads like a path.
    QTest::newRow("other user info") << QVariant(QString("/w")) << std::optional<QString>("Pinned") << false;
    QTest::newRow("no info, no title") << QVariant() << std::optional<QString>() << false;
}

void WorkspaceTreeViewTests::sectionHeaders()
{
    QFETCH(QVariant, userInfo);
    QFETCH(std::optional<QString>, title);
    const SectionHeaderContext section{QString("section"), title, userInfo};
    // The same menu function is passed for every row, so a header without a menu is due to its
    // user info.
    const auto menu = [] { return std::make_unique<QMenu>(); };

    FileIconPlugin icons(nullptr);
    const std::shared_ptr<FileSectionHeader> header = WorkspaceTreeView::sectionHeader(section, &icons, menu);
    QCOMPARE(header->title(), title.value_or(QString()));
    QTEST(header->hasMenu(), "hasMenu");
    std::optional<FileSectionInfo> info;
    // The type is checked first because value() on another type would return a default-made info
    // instead of none.
    if (userInfo.metaType() == QMetaType::fromType<FileSectionInfo>())
        info = userInfo.value<FileSectionInfo>();
    QCOMPARE(header->icon(), icons.displayIcon(info));

    // Without an icon plugin no header has an icon.
    QCOMPARE(WorkspaceTreeView::sectionHeader(section, nullptr, menu)->icon(), std::nullopt);
}

void WorkspaceTreeViewTests::actionRowsCreateInTheFirstRoot()
{
    ShownTree shown({"a.md", "sub/"});
    // Counts what is on the disk, not the rows in the view: first a.md and sub, then one more for
    // each click.
    const auto entries = [&] { return QDir(shown.fixture.path(QString())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); };
    QCOMPARE(entries(), 2);

    QTest::mouseClick(shown.view.actions()->newFileRow(), Qt::LeftButton);
    QTRY_COMPARE(entries(), 3);
    QTest::mouseClick(shown.view.actions()->newFolderRow(), Qt::LeftButton);
    QTRY_COMPARE(entries(), 4);
    // The subfolder is still empty, so both new entries went into the root.
    QCOMPARE(QDir(shown.fixture.path("sub")).isEmpty(), true);
}

void WorkspaceTreeViewTests::userEventsReachTheSignals()
{
    ShownTree shown({"a.md", "sub/"});
    // The clicks need a window that is really on the screen, and rows that the tree has already
    // loaded.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QTRY_VERIFY(shown.index("a.md").isValid());
    QTRY_VERIFY(shown.index("sub").isValid());
    QSignalSpy selections(&shown.view, &WorkspaceTreeView::userSelectionChanged);
    QSignalSpy activations(&shown.view, &WorkspaceTreeView::fileActivated);
    // An item view takes its mouse events on the viewport, not on the view itself.
    QWidget *viewport = shown.view.outlineView()->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.centre("a.md"));
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.at(0).at(0).value<QList<QUrl>>(), QList<QUrl>{shown.fixture.url("a.md")});
    QCOMPARE(selections.at(0).at(1).toBool(), false);

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, shown.centre("a.md"));
    QCOMPARE(activations.size(), 1);
    QCOMPARE(activations.at(0).at(0).toUrl(), shown.fixture.url("a.md"));

    // A folder only toggles.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, shown.centre("sub"));
    QCOMPARE(activations.size(), 1);

    // The program's own selection is not the user's.
    selections.clear();
    // The spy was cleared of the clicks above, so a signal counted after this could only come from
    // reveal.
    shown.tree().reveal(shown.fixture.url("a.md"));
    QCOMPARE(selections.size(), 0);
}

void WorkspaceTreeViewTests::iconPickersFollowTheTargets()
{
    ShownTree shown({"a.md"});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QTRY_VERIFY(shown.index("a.md").isValid());
    auto icons = shown.tree().treeContext().plugin<FileIconPlugin>();
    QVERIFY(icons);

    // A row's picker opens for its target; closing it clears the target.
    const FileRowID row = WorkspaceFixture::row(shown.tree(), shown.fixture.path("a.md"));
    // Setting the target opens the popover at once, so there is nothing to wait for.
    icons->setPickerTarget(row);
    QVERIFY(shown.view.iconPopover());
    QVERIFY(qobject_cast<IconPickerView *>(shown.view.iconPopover()->content()));
    shown.view.iconPopover()->close();
    QCOMPARE(icons->pickerTarget(), std::nullopt);
    QVERIFY(!shown.view.iconPopover());

    // A root's picker: removing the icon clears the target, which closes the picker.
    const QVariant section = shown.tree().fileTree().roots().front().path();
    icons->setSectionPickerTarget(section);
    // A QPointer turns null when the popover is deleted, which may happen only later in the event
    // loop; hence the polling below.
    QPointer<Popover> popover = shown.view.iconPopover();
    QVERIFY(popover);
    auto *picker = qobject_cast<IconPickerView *>(popover->content());
    QVERIFY(picker);
    picker->removeButton()->click();
    QCOMPARE(icons->sectionPickerTarget(), QVariant());
    QTRY_VERIFY(!popover);

    // A section that is no root folder gets an empty popover.
    icons->setSectionPickerTarget(QString("elsewhere"));
    QVERIFY(shown.view.iconPopover());
    QVERIFY(!qobject_cast<IconPickerView *>(shown.view.iconPopover()->content()));
    // An empty QVariant means no target, so the popover closes.
    icons->setSectionPickerTarget({});
    QVERIFY(!shown.view.iconPopover());
}

void WorkspaceTreeViewTests::renameFieldSitsInsideItsRow()
{
    ShownTree shown({"a.md"});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QTRY_VERIFY(shown.index("a.md").isValid());
    const FileRowID row = WorkspaceFixture::row(shown.tree(), shown.fixture.path("a.md"));
    // The three callbacks do nothing, so the test opens the field without touching the file.
    shown.tree().renamePlugin().beginRename(
        row, QStringLiteral("a.md"), std::nullopt, [](const FileRowID &, const QString &) {},
        [](const FileRowID &, const QString &) {}, [](const FileRowID &) {});
    QWidget *field = shown.view.outlineView()->indexWidget(shown.index("a.md"));
    QVERIFY(field);
    const QRect rowRect = shown.view.outlineView()->visualRect(shown.index("a.md"));
    const QSize inset = WorkspaceTreeView::renameFieldInset;
    // The field is a child of the viewport, so its geometry and the row's rectangle share
    // coordinates. The inset is taken off each side: one of 4 by 2 would leave the field 8
    // narrower and 4 lower than its row.
    QTRY_COMPARE(field->geometry(), rowRect.adjusted(inset.width(), inset.height(), -inset.width(), -inset.height()));
    // Ends the rename, so that no field is open when the view is destroyed.
    shown.tree().renamePlugin().cancel();
}
