/*
 * Checks how fresh listings are merged into existing rows, how a folder's row list is found, and
 * how rows are sorted and nested folders reduced to their topmost ones. The merge tests feed
 * hand-made listings to the private part of the tree, so the listing can differ from the disk on
 * purpose. Rows are matched by path, which lets ids, icons and loaded children pass from old rows
 * to new ones. The shallow merge keeps a known folder's children as they are, while the deep merge
 * carries on into them.
 */
#include "FileTreeTestSupport.h"
#include "FileTreeTests.h"

#include <QTest>

using namespace Zorvel;
using namespace FileTreeTestSupport;

namespace {

// Without children the entry is a folder not yet listed; with an empty list it is a folder known
// to be empty. The merge treats the two differently, so do not swap one for the other.
RawEntry entry(const QString &folder, const QString &name, bool isDirectory,
               std::optional<QList<RawEntry>> children = std::nullopt)
{
    RawEntry result;
    result.path = folder + u'/' + name;
    result.name = name;
    result.isDirectory = isDirectory;
    result.children = std::move(children);
    return result;
}

} // namespace

void FileTreeMergeTests::folderLookup()
{
    LoadedTree fixture({"a", "d/e/x.md"}, {"", "d"});
    auto &[top, scanner, tree, emissions] = fixture;
    int edits = 0;
    const FileTree::ChildEdit count = [&](QList<FileRow> &) { ++edits; };

    // The number picks the root to search. The root's own path yields its top rows, and "d/e" is
    // found under root 0 as well as under root 1, which is "d" itself. The edit runs once for each
    // folder found, hence three.
    QVERIFY(Zorvel::FileTreePrivate::get(tree)->withChildren(top.root(), 0, count));
    QVERIFY(Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("d/e"), 0, count));
    QVERIFY(Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("d/e"), 1, count));
    QCOMPARE(edits, 3);
    // A file named like the folder component is passed over; a trailing "/" finds no component.
    QVERIFY(!Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("a/b"), 0, count));
    QVERIFY(!Zorvel::FileTreePrivate::get(tree)->withChildren(top.root() + "/", 0, count));
    QVERIFY(!Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("d/missing"), 1, count));
    QCOMPARE(edits, 3);

    // Known subfolders are the union over every root holding the folder.
    Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("d"), 0, [](QList<FileRow> &rows) {
        // The extra row goes into root 0 only, so root 1 still lists just "e" and the result must
        // hold both names.
        rows.append(FileRow{{EntryID{900}, EntryID{0}}, "only-in-first", true, {}, {}, QList<FileRow>{}});
    });
    QCOMPARE(Zorvel::FileTreePrivate::get(tree)->currentChildDirPaths(top.path("d")),
             (QSet<QString>{top.path("d/e"), top.path("d/only-in-first")}));
}

void FileTreeMergeTests::shallowMerge()
{
    LoadedTree fixture({"r/keep/inner.md", "r/new/deep/z.md", "r/gone.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID keepID = *tree.existingID(r + "/keep");
    const EntryID goneID = *tree.existingID(r + "/gone.md");
    tree.setIcon("star", keepID);
    QList<FileRow> old = tree.roots()[0].rows;

    // The reused folder keeps its icon and children although the listing brings others.
    QList<RawEntry> listing{entry(r, "keep", true, QList<RawEntry>{entry(r + "/keep", "other.md", false)}),
                            entry(r, "new", true), entry(r, "added", true, QList<RawEntry>{})};
    // "gone.md" is missing from the listing and drops out. "keep" is known and reused, "new" comes
    // without children and is read from disk, and "added" comes with an empty list that is taken
    // as it is, although no such folder exists on disk.
    const QList<FileRow> merged = Zorvel::FileTreePrivate::get(tree)->mergeChildren(old, listing, tree.roots()[0].rootID);
    QCOMPARE(names(merged), (QStringList{"added/", "keep/", "new/"}));
    QCOMPARE(merged[1].id.entryID, keepID);
    QCOMPARE(merged[1].icon, QStringLiteral("star"));
    QCOMPARE(names(*merged[1].children), QStringList{"inner.md"});
    // A new folder listed without children is scanned whole at once.
    QCOMPARE(names(*merged[2].children), QStringList{"deep/"});
    QCOMPARE(names(*(*merged[2].children)[0].children), QStringList{"z.md"});
    QVERIFY(merged[0].children->isEmpty());

    // An empty listing means an empty folder, so no old row is carried over.
    QVERIFY(Zorvel::FileTreePrivate::get(tree)->mergeChildren(old, {}, tree.roots()[0].rootID).isEmpty());
    // A path that disappears and comes back keeps its id.
    const QList<FileRow> back = Zorvel::FileTreePrivate::get(tree)->mergeChildren({}, {entry(r, "gone.md", false)}, tree.roots()[0].rootID);
    // No old rows were passed in, so the id can only come from the registry, which the merges
    // above left alone.
    QCOMPARE(back[0].id.entryID, goneID);
}

void FileTreeMergeTests::deepMergeReplacesAChangedKind()
{
    // "swap" is a file on disk and in the old rows, but a folder in the listing below.
    LoadedTree fixture({"r/d/x.md", "r/d/swap", "r/f.md"}, {"r"});
    auto &[top, scanner, tree, emissions] = fixture;
    const QString r = top.path("r");
    const EntryID rootID = tree.roots()[0].rootID;
    tree.patchIcons({{*tree.existingID(r + "/d/x.md"), "a"}, {*tree.existingID(r + "/d/swap"), "b"},
                     {*tree.existingID(r + "/f.md"), "c"}});

    const QList<RawEntry> listing{
        entry(r, "d", true, QList<RawEntry>{entry(r + "/d", "swap", true, QList<RawEntry>{}),
                                             entry(r + "/d", "x.md", false)}),
        entry(r, "f.md", false)};
    const QList<FileRow> merged = Zorvel::FileTreePrivate::get(tree)->mergeChildrenDeep(tree.roots()[0].rows, listing, rootID);
    QCOMPARE(names(merged), (QStringList{"d/", "f.md"}));
    QCOMPARE(merged[1].icon, QStringLiteral("c"));
    const QList<FileRow> &inner = *merged[0].children;
    QCOMPARE(names(inner), (QStringList{"swap/", "x.md"}));
    // A row whose kind changed is built anew and loses its icon, while "x.md" beside it keeps "a".
    // The id stays, as it belongs to the path and not to the kind.
    QCOMPARE(inner[0].icon, std::nullopt);
    QCOMPARE(inner[1].icon, QStringLiteral("a"));
    QCOMPARE(inner[0].id.entryID, *tree.existingID(r + "/d/swap"));
}

void FileTreeMergeTests::baseSortPutsFoldersFirst()
{
    QList<FileRow> rows{FileRow{{EntryID{0}, EntryID{9}}, "alpha", false, {}, {}, {}},
                        FileRow{{EntryID{1}, EntryID{9}}, "file10", false, {}, {}, {}},
                        FileRow{{EntryID{2}, EntryID{9}}, "file9", false, {}, {}, {}},
                        FileRow{{EntryID{3}, EntryID{9}}, "zeta", true, {}, {}, {}}};
    // Names compare by number value: "file9" comes before "file10", although by characters "1"
    // would sort before "9". "zeta" leads only because it is a folder.
    FileTreePrivate::baseSort(rows);
    QCOMPARE(names(rows), (QStringList{"zeta/", "alpha", "file9", "file10"}));
}

void FileTreeMergeTests::ancestorsOnly_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("nested and repeated") << QStringList{"/R/a/b", "/R/a", "/R/a"} << QStringList{"/R/a"};
    QTest::newRow("sorted") << QStringList{"/R/b", "/R/a"} << QStringList{"/R/a", "/R/b"};
    // "-" sorts before "/", so the order is "/R/a", "/R/a-b", "/R/a/x.md". Comparing each path
    // with just the one before it would keep "x.md".
    QTest::newRow("a sibling sorting between a folder and its child")
        << QStringList{"/R/a", "/R/a-b", "/R/a/x.md"} << QStringList{"/R/a", "/R/a-b"};
    // "/R/ab" begins with the characters of "/R/a" but is not below it, so an ancestor test has to
    // include the separator.
    QTest::newRow("shared prefix is no ancestor") << QStringList{"/R/ab", "/R/a"} << QStringList{"/R/a", "/R/ab"};
}

void FileTreeMergeTests::ancestorsOnly()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, kept);
    // Paths that do not exist keep their spelling through canonicalisation.
    QList<QUrl> urls;
    for (const QString &path : std::as_const(paths))
        urls << QUrl::fromLocalFile("/nonexistent-tree-test" + path);
    QStringList result;
    for (const QUrl &url : FileTreePrivate::ancestorsOnly(urls))
        result << url.toLocalFile().remove("/nonexistent-tree-test");
    QCOMPARE(result, kept);
}
