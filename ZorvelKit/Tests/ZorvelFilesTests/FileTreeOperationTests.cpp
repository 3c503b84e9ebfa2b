/*
 * Checks rename, move, copy, create and delete against real folders: the disk, the rows, the
 * registry and the emissions must agree afterwards. Most tests load a tree over a few files, run
 * one operation and then read the result from several sides. Entry ids are taken before the
 * operation, so that the tests can tell a row that moved from one that was made anew. The last
 * tests follow what a file index hears about changes and what the tree announces when the system
 * refuses one.
 */
#include "FileTreeTestSupport.h"
#include "FileTreeTests.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileTree/DiskOperations.h"
#include "TestSupport/Immutable.h"
#include "TestSupport/Prerequisite.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Zorvel;
using namespace FileTreeTestSupport;

namespace {

using Kind = FileTree::MoveOutcome::Kind;

// Reduces results to their kinds in the order the tree returned them, so that the comparison also
// checks that order.
QList<Kind> kinds(const QList<FileTree::MoveResult> &results)
{
    QList<Kind> result;
    for (const FileTree::MoveResult &item : results)
        result << item.outcome.kind();
    return result;
}

// A file that cannot be opened gives an empty string. The files made here hold their own relative
// path as text, as the comparisons below show, so a lost or replaced file cannot pass for the
// expected one.
QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void FileTreeOperationTests::renameKeepsIdentity()
{
    LoadedTree fixture({"r/d/x.md", "r/b.md"}, {"r", "r/d"});
    auto &[top, scanner, tree, emissions] = fixture;
    const EntryID folder = *tree.existingID(top.path("r/d"));
    const EntryID inner = *tree.existingID(top.path("r/d/x.md"));

    // Renaming a folder must rekey everything below it too: the id of "x.md" was taken under "r/d"
    // and has to answer with "r/e/x.md".
    QVERIFY(tree.rename(folder, "e"));
    QVERIFY(top.exists("r/e/x.md"));
    QCOMPARE(tree.path(folder), top.path("r/e"));
    QCOMPARE(tree.path(inner), top.path("r/e/x.md"));
    QCOMPARE(names(tree.rootRows()), (QStringList{"e/", "b.md"}));
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});

    const EntryID file = *tree.existingID(top.path("r/b.md"));
    QVERIFY(tree.rename(file, "a.md"));
    // The same id at the same place shows that the row was renamed, not removed and added again.
    QCOMPARE(tree.rootRows()[1].id.entryID, file);
    QCOMPARE(tree.rootRows()[1].name, QStringLiteral("a.md"));
}

void FileTreeOperationTests::renameRefusals_data()
{
    QTest::addColumn<QString>("newName");
    QTest::newRow("same name") << "a.md";
    QTest::newRow("empty") << "";
    QTest::newRow("existing name is never replaced") << "b.md";
    // "sub" exists, so this name would be a valid target on disk; a rename must still not turn
    // into a move.
    QTest::newRow("path separator") << "sub/a.md";
    QTest::newRow("parent") << "..";
}

void FileTreeOperationTests::renameRefusals()
{
    QFETCH(QString, newName);
    LoadedTree fixture({"a.md", "b.md", "sub/"}, {""});
    auto &[top, scanner, tree, emissions] = fixture;
    QVERIFY(!tree.rename(*tree.existingID(top.path("a.md")), newName));
    QVERIFY(!tree.rename(EntryID{999}, "c.md"));
    // Both texts are compared because a replaced "b.md" would still exist, only with the content
    // of "a.md".
    QCOMPARE(contents(top.path("a.md")), QStringLiteral("a.md"));
    QCOMPARE(contents(top.path("b.md")), QStringLiteral("b.md"));
    QCOMPARE(emissions.count(), 0);
}

void FileTreeOperationTests::moveOutcomes()
{
    LoadedTree fixture({"r/a/x.md", "r/a/b/", "r/ab/", "r/dest/clash.md", "r/clash.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID xID = *tree.existingID(r + "/a/x.md");

    // One source's outcome never stops the others (sources come sorted by path).
    const QList<FileTree::MoveResult> results = tree.move(
        {top.url("r/missing.md"), top.url("r/dest/clash.md"), top.url("r/clash.md"), top.url("r/a/x.md")},
        r + "/dest");
    // Sorted by path the sources are "a/x.md", "clash.md", "dest/clash.md" and "missing.md". The
    // first moves, the second meets a file of its name in "dest", the third is already there and
    // the fourth does not exist.
    QCOMPARE(kinds(results), (QList<Kind>{Kind::moved, Kind::conflict, Kind::sameParent, Kind::failed}));
    QCOMPARE(results[0].source, QUrl::fromLocalFile(r + "/a/x.md"));
    QCOMPARE(results[0].outcome, FileTree::MoveOutcome::moved(r + "/dest/x.md", xID));
    QCOMPARE(contents(r + "/dest/clash.md"), QStringLiteral("r/dest/clash.md"));
    QCOMPARE(contents(r + "/clash.md"), QStringLiteral("r/clash.md"));
    QCOMPARE(names(*tree.children(r + "/dest")), (QStringList{"clash.md", "x.md"}));
    // Four sources make one emission, sent for the batch and not for each item. A batch in which
    // nothing moved sends none, as the next step checks.
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});

    emissions.clear();
    QCOMPARE(kinds(tree.move({top.url("r/clash.md")}, r + "/dest")), QList<Kind>{Kind::conflict});
    QCOMPARE(emissions.count(), 0);

    // A folder cannot go into itself or below itself; "ab" is not below "a".
    QCOMPARE(kinds(tree.move({top.url("r/a")}, r + "/a")), QList<Kind>{Kind::selfDescendant});
    QCOMPARE(kinds(tree.move({top.url("r/a")}, r + "/a/b")), QList<Kind>{Kind::selfDescendant});
    QCOMPARE(kinds(tree.move({top.url("r/a")}, r + "/ab")), QList<Kind>{Kind::moved});
    QVERIFY(top.exists("r/ab/a/b"));

    // A folder moved together with a file inside it moves once.
    const QList<FileTree::MoveResult> nested = tree.move({top.url("r/ab/a/x.md"), top.url("r/ab/a")}, r);
    QCOMPARE(nested.size(), 1);
    // The file was dropped from the batch because its folder goes anyway; moving both would look
    // for a file already gone. The folder is reported with a trailing slash.
    QCOMPARE(nested[0].source, QUrl::fromLocalFile(r + "/ab/a/"));
    QVERIFY(nested[0].outcome.isMoved());
}

void FileTreeOperationTests::moveFolderKeepsIdentitiesAcrossRoots()
{
    // "r/dest" is a root inside the root "r", so whatever lands there has to appear twice.
    LoadedTree fixture({"r/src/d/x.md", "r/src/d/e/y.md", "r/dest/z.md"}, {"r", "r/dest"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID folder = *tree.existingID(r + "/src/d");
    const EntryID deep = *tree.existingID(r + "/src/d/e/y.md");

    const QList<FileTree::MoveResult> results = tree.move({top.url("r/src/d")}, r + "/dest");
    QCOMPARE(results[0].outcome, FileTree::MoveOutcome::moved(r + "/dest/d", folder));
    // This id was taken two levels below the moved folder, so the whole subtree must have been
    // rekeyed and not just its top.
    QCOMPARE(tree.path(deep), r + "/dest/d/e/y.md");
    QVERIFY(tree.children(r + "/src")->isEmpty());
    // Inserted under both roots that show the destination, each with its own root id.
    QCOMPARE(names(*tree.children(r + "/dest")), (QStringList{"d/", "z.md"}));
    const FileRow underNested = tree.roots()[1].rows[0];
    QCOMPARE(underNested.id, (FileRowID{folder, tree.roots()[1].rootID}));
    // Follows "d", then "e", then "y.md" under the nested root. Every row of a moved subtree has
    // to carry the id of the root it is shown under, since a row id is the pair of entry and root;
    // copying the rows over unchanged would leave the wrong root in them.
    QCOMPARE((*(*underNested.children)[0].children)[0].id, (FileRowID{deep, tree.roots()[1].rootID}));
    QCOMPARE(rowAt(tree, r + "/dest/d", 0)->id, (FileRowID{folder, tree.roots()[0].rootID}));
}

void FileTreeOperationTests::moveIntoUnloadedOrUnknown()
{
    LoadedTree fixture({"r/x.md", "r/far/", "outside/new.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID x = *tree.existingID(r + "/x.md");

    // The destination is outside every root: the row leaves its folder and lands nowhere.
    QCOMPARE(kinds(tree.move({top.url("r/x.md")}, top.root())), QList<Kind>{Kind::moved});
    QCOMPARE(names(tree.rootRows()), QStringList{"far/"});
    // The registry follows the file even where no root shows it, so its id still leads to the new
    // path.
    QCOMPARE(tree.path(x), top.path("x.md"));

    // A source the registry never saw: the destination is read again from disk.
    const QList<FileTree::MoveResult> results = tree.move({top.url("outside/new.md")}, r + "/far");
    QVERIFY(results[0].outcome.isMoved());
    // The source had no id to keep, so the outcome carries the one given to the new path.
    QCOMPARE(results[0].outcome.entry(), *tree.existingID(r + "/far/new.md"));
    QCOMPARE(names(*tree.children(r + "/far")), QStringList{"new.md"});
}

void FileTreeOperationTests::moveAcrossFileSystems()
{
    // A plain rename cannot cross file systems. Without a second one this test would only exercise
    // the ordinary path.
    REQUIRE_PREREQUISITE(QFileInfo(QStringLiteral("/dev/shm")).isWritable(), "a second file system (/dev/shm) to move to");
    Folder disk;
    Folder memory(QStringLiteral("/dev/shm"));
    disk.make({"d/x.md", "d/e/y.md", "clash/"});
    memory.make({"clash/"});
    // Here the content has to be carried over and the source removed afterwards. The checks below
    // look at both halves, and at a file two levels down.
    QVERIFY(DiskOperations::moveItem(disk.path("d"), memory.path("d")));
    QVERIFY(!disk.exists("d"));
    QCOMPARE(contents(memory.path("d/e/y.md")), QStringLiteral("d/e/y.md"));
    // Never onto an existing item, on either path.
    QVERIFY(!DiskOperations::moveItem(disk.path("clash"), memory.path("clash")));
    QVERIFY(disk.exists("clash"));
}

void FileTreeOperationTests::copyNamesAndSkips()
{
    LoadedTree fixture({"r/a.md", "r/d/x.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");

    // The first copy becomes "a copy.md" and the second "a copy 2.md". Copying "a copy.md" itself
    // then continues the same series with "a copy 3.md" and does not make "a copy copy.md".
    QCOMPARE(tree.copy({top.url("r/a.md")}, r).size(), 1);
    QCOMPARE(tree.copy({top.url("r/a.md")}, r).size(), 1);
    const QList<EntryID> third = tree.copy({top.url("r/a copy.md")}, r);
    QCOMPARE(names(tree.rootRows()), (QStringList{"d/", "a copy 2.md", "a copy 3.md", "a copy.md", "a.md"}));
    QCOMPARE(tree.path(third[0]), r + "/a copy 3.md");
    // The text is still that of the first original, as the third file is a copy of a copy.
    QCOMPARE(contents(r + "/a copy 3.md"), QStringLiteral("r/a.md"));

    emissions.clear();
    // A folder is not copied into itself. The source is skipped, no id comes back and nothing is
    // emitted.
    QVERIFY(tree.copy({top.url("r/d")}, r + "/d").isEmpty());
    QCOMPARE(emissions.count(), 0);
    const QList<EntryID> folderCopy = tree.copy({top.url("r/d")}, r);
    // A folder gets the same suffix, and its children are loaded with it.
    QCOMPARE(tree.path(folderCopy[0]), r + "/d copy");
    QCOMPARE(names(*tree.children(r + "/d copy")), QStringList{"x.md"});
    QCOMPARE(emissions.count(), 1);
}

void FileTreeOperationTests::createUntitled()
{
    LoadedTree fixture({"r/d/"}, {"r", "r/d"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString d = top.path("r/d");

    // Numbering starts at 2 with the second item of a kind. Files and folders count separately
    // because their names differ by the suffix: "untitled.md" does not take the name "untitled".
    const auto first = tree.createUntitled(d, false);
    const auto second = tree.createUntitled(d, false);
    const auto folder = tree.createUntitled(d, true);
    const auto folder2 = tree.createUntitled(d, true);
    QVERIFY(first && second && folder && folder2);
    QCOMPARE(first->name, QStringLiteral("untitled.md"));
    QCOMPARE(second->name, QStringLiteral("untitled-2.md"));
    QCOMPARE(folder2->path, d + "/untitled-2");
    // The folder is shown under both roots; the entry handed back points to the row under the
    // nested one, the closest root.
    QCOMPARE(first->rowID, (FileRowID{first->id, tree.roots()[1].rootID}));
    QCOMPARE(names(tree.roots()[1].rows), (QStringList{"untitled/", "untitled-2/", "untitled-2.md", "untitled.md"}));
    QCOMPARE(names(*tree.children(d)), names(tree.roots()[1].rows));
    // A new folder is known to be empty at once, so its children are an empty list and not an
    // absent one.
    QVERIFY(tree.roots()[1].rows[0].children->isEmpty());
    // Creation uses its own apply mode, unlike renames and moves, which are animated.
    QCOMPARE(emissions.modes.last(), ApplyMode::immediate);
    QCOMPARE(emissions.count(), 4);

    // Outside every root the item is made but no entry is handed back.
    QCOMPARE(tree.createUntitled(top.root(), false), std::nullopt);
    QVERIFY(top.exists("untitled.md"));
}

void FileTreeOperationTests::deletePermanently()
{
    LoadedTree fixture({"r/d/e/x.md", "r/keep/locked.md", "r/f.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID locked = *tree.existingID(r + "/keep/locked.md");

    // Removing a file needs write permission on its folder, so this locks "locked.md" in place
    // without touching the file. The superuser is not held back by it, hence the question in the
    // next line.
    QFile::setPermissions(r + "/keep", QFile::ReadOwner | QFile::ExeOwner);
    const bool canStillWrite = QFileInfo(r + "/keep").isWritable(); // running as root
    // One batch holds a folder that can go, a file that cannot and an unknown id. Neither of the
    // last two may stop the first.
    tree.deleteItems({*tree.existingID(r + "/d"), locked, EntryID{999}}, false);
    QFile::setPermissions(r + "/keep", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!top.exists("r/d"));
    // The folder and what lay below it lose their ids together; a leftover key would pass its old
    // id to a later item of that path.
    QCOMPARE(tree.existingID(r + "/d"), std::nullopt);
    QCOMPARE(tree.existingID(r + "/d/e/x.md"), std::nullopt);
    QCOMPARE(names(tree.rootRows()), (QStringList{"keep/", "f.md"}));
    if (!canStillWrite) { // an item that cannot be removed keeps its row
        QCOMPARE(names(*tree.children(r + "/keep")), QStringList{"locked.md"});
        QCOMPARE(tree.path(locked), r + "/keep/locked.md");
    }
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});

    // A folder that was never listed is still known as a folder: its subtree leaves the registry.
    const EntryID unlisted = tree.id(r + "/late");
    top.make({"r/late/inner.md"});
    // Registered by path only, without a row, so the deletion cannot find this entry by walking
    // rows and has to go by the registry's keys.
    const EntryID inner = tree.id(r + "/late/inner.md");
    tree.deleteItems({unlisted}, false);
    QCOMPARE(tree.path(inner), std::nullopt);
}

void FileTreeOperationTests::deleteToTrash()
{
    Folder top;
    Folder home;
    top.make({"r/a.md", "r/d/x.md"});
    // The Trash of a test lives in its own data home on the same file system.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.root().toUtf8());
    FileScanner scanner;
    // Declared outside the block so that it outlives the tree and can still be read after the tree
    // is destroyed.
    Emissions emissions;
    {
        FileTree tree({top.url("r")}, nullptr, &scanner);
        tree.rescan();
        emissions.attach(tree);
        tree.deleteItems({*tree.existingID(top.path("r/a.md")), *tree.existingID(top.path("r/d"))}, true);
        // Moving to the Trash finishes later: nothing is emitted when the call returns, and the
        // rows change once the event loop has run.
        QCOMPARE(emissions.count(), 0);
        QTRY_COMPARE(emissions.count(), 1);
        QVERIFY(tree.rootRows().isEmpty());
        QVERIFY(!top.exists("r/a.md"));
        QCOMPARE(tree.existingID(top.path("r/d/x.md")), std::nullopt);

        // A completion that finds the tree gone does nothing.
        top.make({"r/b.md"});
        tree.rescan();
        emissions.clear();
        // The block ends right after this call, so the tree is destroyed while the operation may
        // still be under way.
        tree.deleteItems({*tree.existingID(top.path("r/b.md"))}, true);
    }
    // Gives the pending completion time to arrive before the count is read.
    QTest::qWait(200);
    QCOMPARE(emissions.count(), 0);
    qputenv("XDG_DATA_HOME", savedDataHome);
}

void FileTreeOperationTests::indexHearsMovesAndDeletes()
{
    Folder top;
    top.make({"r/a.md", "r/d/x.md", "r/dest/"});
    FileScanner scanner;
    FileWatcher watcher(std::chrono::milliseconds(10));
    FileIndex index(watcher, &scanner);
    QStringList heard;
    const auto stopMoves = index.onFileMoved([&](const FileMoveEvent &event) {
        heard << QStringLiteral("%1 %2 -> %3").arg(event.isDir() ? "movedDir" : "moved", event.oldPath, event.newPath);
    });
    const auto stopDeletes = index.onFileDeleted([&](const FileDeleteEvent &event) {
        heard << QStringLiteral("%1 %2").arg(event.isDir() ? "deletedDir" : "deleted", event.path);
    });
    // The tree is not scanned here, so the calls below have ids made from paths but no rows to
    // look at.
    FileTree tree({top.url("r")}, nullptr, &scanner, &index);
    // Rows stay unloaded: whether an item is a folder comes from the disk, not the rows.
    const QString r = top.path("r");
    // The order matters: the deletions at the end name the paths that this rename and the
    // following move leave behind, "b.md" and "dest/d".
    QVERIFY(tree.rename(tree.id(r + "/a.md"), "b.md"));
    tree.move({top.url("r/d")}, r + "/dest");
    tree.deleteItems({tree.id(r + "/dest/d")}, false);
    tree.deleteItems({tree.id(r + "/b.md")}, false);
    // One event per operation. "x.md" inside the moved and deleted folder is not reported on its
    // own.
    QCOMPARE(heard, (QStringList{"moved " + r + "/a.md -> " + r + "/b.md",
                                 "movedDir " + r + "/d -> " + r + "/dest/d",
                                 "deletedDir " + r + "/dest/d",
                                 "deleted " + r + "/b.md"}));
    stopMoves();
    stopDeletes();
}

void FileTreeOperationTests::refusalsAreAnnounced_data()
{
    using Operation = FileRefusal::Operation;
    // Each asked of the folder "frozen", which the system keeps as it is, or of "open". Copies
    // and the Trash know the system's words only.
    QTest::addColumn<QString>("ask");
    QTest::addColumn<FileRefusal>("told");
    // Taken from the system at run time, so the expected text follows the locale of the machine.
    const QString notPermitted = QString::fromLocal8Bit(std::strerror(EPERM));
    QTest::newRow("rename") << "rename" << FileRefusal{Operation::rename, {"a.md"}, "c.md", "frozen", notPermitted, EPERM};
    // The folder "open" can be written to, so the only obstacle is the taken name and the code is
    // EEXIST, not EPERM.
    QTest::newRow("rename onto a taken name")
        << "rename taken"
        << FileRefusal{Operation::rename, {"x.md"}, "y.md", "open", QString::fromLocal8Bit(std::strerror(EEXIST)), EEXIST};
    QTest::newRow("new file") << "new file" << FileRefusal{Operation::createFile, {}, {}, "frozen", notPermitted, EPERM};
    QTest::newRow("new folder") << "new folder" << FileRefusal{Operation::createFolder, {}, {}, "frozen", notPermitted, EPERM};
    // "x.md" already lies in "open", which is an outcome of its own and no refusal. Only "a.md" is
    // named.
    QTest::newRow("move out, one of two") << "move" << FileRefusal{Operation::move, {"a.md"}, {}, "open", notPermitted, EPERM};
    // Both items share one refusal. The code is 0 because only the reason's text is known here.
    QTest::newRow("copy in") << "copy" << FileRefusal{Operation::copy, {"x.md", "y.md"}, {}, "frozen", notPermitted, 0};
    // A deletion has no destination, so the folder stays empty in what is told.
    QTest::newRow("delete for good") << "delete" << FileRefusal{Operation::remove, {"a.md", "b.md"}, {}, {}, notPermitted, EPERM};
    QTest::newRow("to the Trash") << "trash" << FileRefusal{Operation::trash, {"a.md"}, {}, {}, notPermitted, 0};
}

// Whatever the system refuses is announced once per operation, with the items, where they
// were to go and the system's reason; the tree keeps showing what is on disk.
void FileTreeOperationTests::refusalsAreAnnounced()
{
    QFETCH(QString, ask);
    QFETCH(FileRefusal, told);
    LoadedTree fixture({"r/frozen/a.md", "r/frozen/b.md", "r/open/x.md", "r/open/y.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    // An immutable folder refuses new, renamed and removed entries with EPERM, even for the
    // superuser, which plain permissions would not do. Being declared after the fixture, this
    // object is destroyed before the folder it holds.
    TestSupport::Immutable frozen({r + "/frozen"});
    REQUIRE_PREREQUISITE(frozen.done(), "Making a folder immutable needs chattr, a file system that keeps the flag and the right to set it.");
    QSignalSpy refused(&tree, &FileTree::refused);
    // Works only for paths the tree has loaded, as the optional is read without a check.
    const auto id = [&](const QString &relative) { return *tree.existingID(top.path(relative)); };

    if (ask == "rename")
        QVERIFY(!tree.rename(id("r/frozen/a.md"), "c.md"));
    else if (ask == "rename taken")
        QVERIFY(!tree.rename(id("r/open/x.md"), "y.md"));
    else if (ask == "new file" || ask == "new folder")
        QCOMPARE(tree.createUntitled(r + "/frozen", ask == "new folder"), std::nullopt);
    else if (ask == "move")
        QCOMPARE(kinds(tree.move({top.url("r/frozen/a.md"), top.url("r/open/x.md")}, r + "/open")),
                 (QList<Kind>{Kind::failed, Kind::sameParent}));
    else if (ask == "copy")
        QVERIFY(tree.copy({top.url("r/open/x.md"), top.url("r/open/y.md")}, r + "/frozen").isEmpty());
    else if (ask == "delete")
        tree.deleteItems({id("r/frozen/a.md"), id("r/frozen/b.md")}, false);
    else if (ask == "trash")
        tree.deleteItems({id("r/frozen/a.md")}, true);

    // Refusals from the Trash arrive later, so the test waits for the signal instead of reading
    // the count at once.
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().value<FileRefusal>(), told);
    QCOMPARE(names(*tree.children(r + "/frozen")), (QStringList{"a.md", "b.md"}));
    QCOMPARE(names(*tree.children(r + "/open")), (QStringList{"x.md", "y.md"}));
    QVERIFY(top.exists("r/frozen/a.md") && top.exists("r/open/x.md") && top.exists("r/open/y.md"));
    // Delivers whatever is still queued, so that a second announcement of the same operation would
    // be noticed.
    QCoreApplication::processEvents();
    QCOMPARE(refused.count(), 1);
}
