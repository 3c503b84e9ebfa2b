/*
 * Checks a single workspace tree: its plugin order, what it saves and loads again, how files map
 * to rows, renaming, root changes and shared folder watches. Most tests open trees from a fixture,
 * change the tree's state and read the stored row keys back from the database. Saving is delayed,
 * so a test waits for the stateSaved signal before it reads, or waits longer than the delay to
 * show that nothing was saved. The last test builds the services by hand, because it needs two
 * separate launches over one database.
 */
#include "WorkspaceTreeTests.h"
#include "WorkspaceFixture.h"

#include "ZorvelWorkspaceViews/Plugins/EmptyAreaDropHandler.h"
#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileCreatePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileMenuPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FilePinPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"
#include "ZorvelWorkspaceViews/WatchLimitMessageBox.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WatchLimitAlert.h"

#include "Platform/WatchLimit.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelKit/Plugins/DragDropPlugin.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// The installed plugins' kinds, in installation order.
QStringList pluginKinds(FileTreeContext &context)
{
    QStringList kinds;
    for (const auto &plugin : context.plugins()) {
        // The null pointer passed in carries only a type: the lambda strips the pointer from it
        // and tries to cast the plugin to the result.
        const auto is = [&](auto *typed) { return std::dynamic_pointer_cast<std::remove_pointer_t<decltype(typed)>>(plugin) != nullptr; };
        // The first cast that succeeds decides. A plugin of a type not listed here becomes
        // "other", so a newly installed one makes the comparison fail instead of going unnoticed.
        kinds.append(is((RenamePlugin<FileRow> *)nullptr)        ? "rename"
                     : is((FileSortPlugin *)nullptr)             ? "sort"
                     : is((FilterTransform<FileRow> *)nullptr)   ? "filter"
                     : is((FilePinPlugin *)nullptr)              ? "pin"
                     : is((FileIconPlugin *)nullptr)             ? "icon"
                     : is((FileNamePlugin *)nullptr)             ? "name"
                     : is((FileCreatePlugin *)nullptr)           ? "create"
                     : is((FileCopyPlugin *)nullptr)             ? "copy"
                     : is((FileMenuPlugin *)nullptr)             ? "menu"
                     : is((DragDropPlugin<FileRow> *)nullptr)    ? "dragdrop"
                     : is((FileTreePlugin *)nullptr)             ? "source"
                                                                 : "other");
    }
    return kinds;
}

// The names of the rows the tree's Pinned section shows.
QStringList shownPins(WorkspaceTree &tree)
{
    QStringList names;
    // Before anything has been rendered there is no snapshot and the result is an empty list, so
    // callers poll until the pins appear.
    if (const auto &rendered = tree.treeContext().renderedSnapshot()) {
        for (const TreeSection<FileRow> &section : rendered->sections) {
            if (section.id == QVariant(FilePinPlugin::sectionID)) {
                // A pin whose entry has no path in the tree shows up as "?", which keeps the count
                // right and makes a comparison with real paths fail.
                for (const FileRow &row : section.items)
                    names.append(tree.fileTree().path(row.id.entryID).value_or(QStringLiteral("?")));
            }
        }
    }
    return names;
}

// Waits up to three seconds for the next save and returns false if none comes. The spy starts
// here, so call this straight after the change: a save that ran before the call is not seen.
bool waitForSave(WorkspaceTree &tree)
{
    QSignalSpy saved(&tree, &WorkspaceTree::stateSaved);
    return saved.wait(3000);
}

} // namespace

void WorkspaceTreeTests::pluginsAreInstalledInOrder()
{
    WorkspaceFixture fixture({"a.md"});
    auto tree = fixture.open();
    FileTreeContext &context = tree->treeContext();
    QCOMPARE(pluginKinds(context), (QStringList{"rename", "sort", "filter", "pin", "icon", "name", "create", "copy",
                                                "menu", "dragdrop", "source"}));
    // Drops go to the Pinned section first, then the empty area, then the move handler.
    const auto handlers = context.dropHandlers();
    // The size comes first because a failed QCOMPARE leaves the test, which keeps the indexing
    // below in range.
    QCOMPARE(handlers.size(), 3);
    QVERIFY(std::dynamic_pointer_cast<FilePinPlugin>(handlers[0]));
    QVERIFY(std::dynamic_pointer_cast<EmptyAreaDropHandler>(handlers[1]));
    QVERIFY(std::dynamic_pointer_cast<FileMoveDropHandler>(handlers[2]));
}

void WorkspaceTreeTests::treeStateSurvivesReopening()
{
    WorkspaceFixture fixture({"a/b/x.md", "p.md", "q.md"});
    {
        // This tree is destroyed at the end of the block, so the one opened later has to start
        // from what was stored.
        auto tree = fixture.open();
        tree->treeContext().plugin<FilePinPlugin>()->pin({tree->fileTree().id(fixture.path("p.md"))});
        const QSet<FileRowID> expanded{WorkspaceFixture::row(*tree, fixture.path("a")),
                                       WorkspaceFixture::row(*tree, fixture.path("a/b"))};
        // For a pinned file rowID gives the row in the Pinned section, so the selection below
        // spans both that section and the root.
        const FileRowID pinned = *tree->rowID(fixture.url("p.md"));
        tree->treeContext().state().setExpanded(expanded);
        tree->treeContext().state().setSelection({WorkspaceFixture::row(*tree, fixture.path("a/b/x.md")), pinned});
        // The save must happen inside the block, since it is delayed and the tree is about to go.
        QVERIFY(waitForSave(*tree));
    }
    QCOMPARE(fixture.stored("expanded"), (QStringList{"~::~/a", "~::~/a/b"}));
    // The selection belongs to the window that made it: it is not kept for the next tree.
    QCOMPARE(fixture.stored("selection"), QStringList());

    // A restart of the model: the same rows are expanded, and nothing is selected.
    auto reopened = fixture.open();
    QSignalSpy saved(reopened.get(), &WorkspaceTree::stateSaved);
    const TreeState<FileRowID> &state = reopened->treeContext().state();
    QCOMPARE(fixture.keys(*reopened, state.expanded()), (QStringList{"~::~/a", "~::~/a/b"}));
    QVERIFY(state.selection().isEmpty());
    // The wait has to outlast the save delay, or a save still pending would pass as none. The 200
    // ms are a margin for the timer.
    QVERIFY(!saved.wait(WorkspaceTree::saveDelay.count() + 200)); // restoring saves nothing
}

void WorkspaceTreeTests::storedKeys_data()
{
    QTest::addColumn<QStringList>("preloaded");   // "kind key", "~" for the folder
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expanded");
    QTest::addColumn<QStringList>("selection");

    // The save still runs and sends its signal, but the set is back to what was loaded, so no key
    // is stored.
    QTest::newRow("expanding and collapsing again writes nothing")
        << QStringList() << "toggle a" << QStringList() << QStringList();
    // "garbage" contains no "::", so it names no row.
    QTest::newRow("a key without a separator goes at the next save")
        << QStringList{"expanded garbage"} << "expand a" << QStringList{"~::~/a"} << QStringList();
    // "~::~/c::d" must read as root "~" and path "~/c::d". A split at the last separator would
    // give root "~::~/c" and path "d".
    QTest::newRow("split at the first separator")
        << QStringList{"expanded ~::~/c::d"} << "expand a" << QStringList{"~::~/a", "~::~/c::d"} << QStringList();
    // The loaded rows are part of the set that is saved, so expanding one more row must not drop
    // them.
    QTest::newRow("rows already stored are kept")
        << QStringList{"expanded ~::~/a"} << "expand c::d" << QStringList{"~::~/a", "~::~/c::d"} << QStringList();
    QTest::newRow("a selection an earlier version stored goes at the next save")
        << QStringList{"selection ~::~/x.md"} << "expand a" << QStringList{"~::~/a"} << QStringList();
}

void WorkspaceTreeTests::storedKeys()
{
    QFETCH(QStringList, preloaded);
    QFETCH(QString, change);
    WorkspaceFixture fixture({"a/y.md", "c::d/z.md", "x.md"});
    // The keys go in before the tree is opened, because the tree reads them when it starts.
    for (const QString &line : std::as_const(preloaded)) {
        // Only the first space splits the line: "expanded ~::~/a" gives kind "expanded" and key
        // "~::~/a". Both "~" then become the folder, so with a folder /t the stored key is
        // "/t::/t/a".
        QString key = line.section(u' ', 1);
        fixture.storeKey(line.section(u' ', 0, 0), key.replace(QStringLiteral("~"), fixture.top.root()));
    }
    auto tree = fixture.open();
    TreeState<FileRowID> &state = tree->treeContext().state();
    const FileRowID target = WorkspaceFixture::row(*tree, fixture.path(change.section(u' ', 1)));
    if (change.startsWith(QLatin1String("toggle"))) {
        // Two separate changes, not one, so that the tree is told of an expansion and then of its
        // undoing.
        state.mutateExpanded([&](QSet<FileRowID> &rows) { rows.insert(target); });
        state.mutateExpanded([&](QSet<FileRowID> &rows) { rows.remove(target); });
    } else {
        state.mutateExpanded([&](QSet<FileRowID> &rows) { rows.insert(target); });
    }
    QVERIFY(waitForSave(*tree));
    QTEST(fixture.stored("expanded"), "expanded");
    QTEST(fixture.stored("selection"), "selection");
}

void WorkspaceTreeTests::teardownStopsSaving()
{
    WorkspaceFixture fixture({"a/x.md"});
    auto tree = fixture.open();
    // The teardown comes before the change, so whatever were saved afterwards would come from a
    // tree that is already shut down.
    tree->teardown();
    QSignalSpy saved(tree.get(), &WorkspaceTree::stateSaved);
    tree->treeContext().state().setExpanded({WorkspaceFixture::row(*tree, fixture.path("a"))});
    QVERIFY(!saved.wait(WorkspaceTree::saveDelay.count() + 300));
    // The table is read as well as the signal, so that a write without a signal would also be
    // caught.
    QCOMPARE(fixture.stored("expanded"), QStringList());
}

void WorkspaceTreeTests::rowsOfFiles_data()
{
    QTest::addColumn<QString>("address");   // relative to the folder; "/…" absolute
    QTest::addColumn<QString>("row");       // the row's key, empty for none

    QTest::newRow("file under the root") << "a/x.md" << "~::~/a/x.md";
    // "a/." is a and ".." goes back to the folder, so the address comes down to a/x.md.
    QTest::newRow("dot segments") << "a/./../a/x.md" << "~::~/a/x.md";
    // The link points at a, and the row found is the one of the real path, not one under "link".
    QTest::newRow("through a link") << "link/x.md" << "~::~/a/x.md";
    // The file has a row under the root too, but the pinned one wins. Its key has the Pinned
    // section's id where the root's path would be.
    QTest::newRow("pinned file") << "p.md" << "zorvel://pinned::~/p.md";
    QTest::newRow("outside every root") << "/tmp" << "";
}

void WorkspaceTreeTests::rowsOfFiles()
{
    QFETCH(QString, address);
    QFETCH(QString, row);
    WorkspaceFixture fixture({"a/x.md", "p.md"});
    // QFile::link takes the target first: "link" is the new name and a is what it points to. It is
    // made before the tree is opened.
    QVERIFY(QFile::link(fixture.path("a"), fixture.path("link")));
    auto tree = fixture.open();
    tree->treeContext().plugin<FilePinPlugin>()->pin({tree->fileTree().id(fixture.path("p.md"))});
    const QUrl url = address.startsWith(u'/') ? QUrl::fromLocalFile(address) : fixture.url(address);
    // Something is selected beforehand, so that a failed reveal can be seen to leave the selection
    // alone.
    const FileRowID selected = WorkspaceFixture::row(*tree, fixture.path("a"));
    tree->treeContext().state().setSelection({selected});

    const std::optional<FileRowID> found = tree->rowID(url);
    // With no row found this compares an empty string, which is how the table writes "none".
    QCOMPARE(found ? fixture.keys(*tree, {*found}).value(0) : QString(), row);
    // reveal must agree with rowID: it succeeds exactly when there is a row, and then that row
    // replaces the selection.
    QCOMPARE(tree->reveal(url), found.has_value());
    QCOMPARE(tree->treeContext().state().selection(), found ? QSet<FileRowID>{*found} : QSet<FileRowID>{selected});
}

void WorkspaceTreeTests::renameTakesOneComponent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("renamed");   // relative, empty when refused

    QTest::newRow("plain name") << "a/x.md" << "y.md" << "a/y.md";
    // The pinned row stands for the file itself, so the file is renamed where it lies, in the
    // folder.
    QTest::newRow("pinned file") << "p.md" << "q.md" << "q.md";
    QTest::newRow("a path is refused") << "a/x.md" << "../y.md" << "";
    QTest::newRow("nested path is refused") << "a/x.md" << "b/y.md" << "";
    QTest::newRow("outside every root") << "/nowhere/x.md" << "y.md" << "";
}

void WorkspaceTreeTests::renameTakesOneComponent()
{
    QFETCH(QString, file);
    QFETCH(QString, newName);
    QFETCH(QString, renamed);
    // The folder a/b exists so that "b/y.md" would be a possible target from a/x.md. The refusal
    // then comes from the separator in the name, not from a missing folder.
    WorkspaceFixture fixture({"a/x.md", "a/b/", "p.md"});
    auto tree = fixture.open();
    tree->treeContext().plugin<FilePinPlugin>()->pin({tree->fileTree().id(fixture.path("p.md"))});
    const QUrl url = file.startsWith(u'/') ? QUrl::fromLocalFile(file) : fixture.url(file);

    const std::optional<QUrl> result = tree->rename(url, newName);
    QCOMPARE(result ? result->toLocalFile() : QString(), renamed.isEmpty() ? QString() : fixture.path(renamed));
    // After a refusal the file must still be under its old name. The address outside the roots is
    // left out, because no such file was made.
    if (renamed.isEmpty() && !file.startsWith(u'/'))
        QVERIFY(fixture.top.exists(file));
    else if (!renamed.isEmpty())
        QVERIFY(fixture.top.exists(renamed) && !fixture.top.exists(file));
}

void WorkspaceTreeTests::rootsChangeTouchesOnlyChangedRoots()
{
    WorkspaceFixture fixture({"one/x.md", "two/y.md", "three/z.md"});
    const QUuid id = fixture.space().id;
    fixture.store->addRootToSpace(fixture.url("one"), id);
    fixture.store->addRootToSpace(fixture.url("two"), id);
    auto tree = fixture.open();
    // Reads the roots anew at each call, so one lambda serves before and after every change.
    const auto rootPaths = [&] {
        QStringList paths;
        for (const FileTree::Root &root : tree->fileTree().roots())
            paths.append(fixture.abbreviated(root.path()));
        return paths;
    };
    QCOMPARE(rootPaths(), (QStringList{"~", "~/one", "~/two"}));

    // A copy that is edited here and handed straight to the tree; the store keeps its own roots
    // throughout.
    QList<RootRef> roots = fixture.space().roots;
    std::reverse(roots.begin(), roots.end());
    tree->handleRootsChange(roots);
    QCOMPARE(rootPaths(), (QStringList{"~", "~/one", "~/two"}));   // order alone changes nothing

    // Of the three reversed roots, two, one and the folder, the middle one is still "one".
    roots.removeAt(1);   // "one"
    // The root goes through the store's normal form, as the tree tells kept roots from new ones by
    // comparing them.
    roots.append(RootRef{WorkspaceStore::rootNormalForm(fixture.url("three")), std::nullopt});
    tree->handleRootsChange(roots);
    // Kept roots stay in the tree's order and the new one goes to the end, although the list
    // passed in was two, the folder, three.
    QTRY_COMPARE(rootPaths(), (QStringList{"~", "~/two", "~/three"}));
}

void WorkspaceTreeTests::workspacesOnOneFolderShareWatches()
{
    WorkspaceFixture fixture({"a/b/c/x.md", "d/e/y.md", "f/"});
    // The count is for the whole process, so the test works with differences from this baseline.
    const int before = Platform::WatchLimit::processWatchCount();
    fixture.store->addSpace(QUuid::createUuid(), "Second", Space::defaultIcon(), {fixture.url()});

    auto first = fixture.open(0);
    const int oneTree = Platform::WatchLimit::processWatchCount() - before;
    // The six are a, a/b, a/b/c, d, d/e and f. Files take no watch of their own.
    QCOMPARE(oneTree, 7);   // the folder and its six subfolders
    auto second = fixture.open(1);
    auto again = fixture.open(0);   // the same workspace in another window
    // All three trees use the fixture's one watcher, so a folder watched already costs nothing
    // more, whether it is reached from another workspace or from the same one again.
    QCOMPARE(Platform::WatchLimit::processWatchCount() - before, oneTree);

    // The trees are shut down one by one while their objects live on, so the count shows that
    // teardown releases the watches and that the last user of a folder frees it.
    first->teardown();
    second->teardown();
    QCOMPARE(Platform::WatchLimit::processWatchCount() - before, oneTree);   // still watched for the third
    again->teardown();
    QCOMPARE(Platform::WatchLimit::processWatchCount() - before, 0);
}

void WorkspaceTreeTests::fullWatchTableIsShownOnce()
{
    // Counts visible message boxes only, since a closed one may still be among the top-level
    // widgets.
    const auto boxes = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<QMessageBox *>(widget) && widget->isVisible();
        return count;
    };
    // Installed before the first report, so that the box is there to count right after it.
    WatchLimitMessageBox::install();
    Platform::WatchLimit::instance().reportFull("/data/notes/deep");
    // A second folder fails too, but it must not open another box.
    Platform::WatchLimit::instance().reportFull("/data/notes/other");
    QCOMPARE(boxes(), 1);
    const QString text = WatchLimitAlert::message("/data/notes/deep");
    QVERIFY(text.contains("/data/notes/deep") && text.contains("fs.inotify.max_user_watches"));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            // The box keeps the text for the folder reported first.
            QCOMPARE(box->text(), text);
            // Closed so that it doesn't stay on the screen after the test.
            box->close();
        }
    }
}

// At launch, recents and pins load before the file index has listed the workspace's
// roots: a recent, pinned note that another program moved while the app was closed
// must still be both.
void WorkspaceTreeTests::recentPinnedNoteMovedWhileClosedIsFollowed()
{
    FileTreeTestSupport::Folder top;
    top.make({"note.md", "Archive/"});
    // The database outlives both launches and, with the folder on disk, is all that passes from
    // one to the other.
    const std::shared_ptr<DatabaseWriter> db = Fixtures::workspaceDatabase();
    QUuid space;
    {
        // The first launch. Its watcher and index are gone at the end of the block, so nothing is
        // running to see the move below.
        FileWatcher watcher;
        FileIndex index{watcher, &FileScanner::shared()};
        BookmarkStore bookmarks{db, &index};
        // The folder given here becomes the root of the first workspace. The second launch gives
        // none, so its workspace must come from the database.
        WorkspaceStore store{db, &bookmarks, {top.url()}};
        space = store.spaces().front().id;
        RecentFilesManager recents(&index, store, db, &bookmarks);
        recents.addFile(top.url("note.md"), space);
        WorkspaceTree tree(space, store.spaces().front().roots, watcher, &index, db, &bookmarks);
        tree.treeContext().plugin<FilePinPlugin>()->pin({tree.fileTree().id(top.path("note.md"))});
        tree.teardown();
    }
    QVERIFY(QFile::rename(top.path("note.md"), top.path("Archive/note.md")));

    // The next launch, in the application's order.
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    BookmarkStore bookmarks{db, &index};
    WorkspaceStore store{db, &bookmarks, {}};
    RecentFilesManager recents(&index, store, db, &bookmarks);
    // The id is from the first launch, so this also relies on the store restoring workspaces under
    // their old ids.
    WorkspaceTree tree(space, store.spaces().front().roots, watcher, &index, db, &bookmarks);
    // Polled because the index lists the folders only after these objects are built, and the new
    // place is known only then.
    QTRY_COMPARE(recents.recents(space), QList<QUrl>{top.url("Archive/note.md")});
    QTRY_COMPARE(shownPins(tree), QStringList{top.path("Archive/note.md")});
    tree.teardown();
}
