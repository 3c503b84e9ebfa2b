/*
 * Checks where row and root icons end up, which icon calls send an emission and in which mode, and
 * that icons outlive a rescan. The tests change icons through the tree, read them back from its
 * rows and roots, and count what the attached recorder collected. Row icons are addressed by entry
 * id, root icons by path.
 */
#include "FileTreeTestSupport.h"
#include "FileTreeTests.h"

#include <QTest>

using namespace Zorvel;
using namespace FileTreeTestSupport;

void FileTreeIconTests::rowIconsAndEmissions()
{
    LoadedTree fixture({"a/b/x.md"}, {"a", "a/b"});
    auto &[top, scanner, tree, emissions] = fixture;
    const EntryID x = *tree.existingID(top.path("a/b/x.md"));

    tree.setIcon("star", x);
    QCOMPARE(rowAt(tree, top.path("a/b/x.md"), 0)->icon, QStringLiteral("star"));
    QCOMPARE(tree.roots()[1].rows[0].icon, QStringLiteral("star"));
    tree.removeIcon(x);
    QCOMPARE(tree.roots()[1].rows[0].icon, std::nullopt);
    // Three calls, three emissions: even an id that no row carries sends one.
    tree.setIcon("star", EntryID{999});
    QCOMPARE(emissions.count(), 3);

    // An empty patch is silent, while the next one, with two unknown ids, still sends one
    // emission, the fourth.
    tree.patchIcons({});
    QCOMPARE(emissions.count(), 3);
    tree.patchIcons({{EntryID{998}, "a"}, {EntryID{999}, "b"}});
    QCOMPARE(emissions.modes, QList<ApplyMode>(4, ApplyMode::animated));

    // A file in a folder whose list is absent is reached nowhere.
    Zorvel::FileTreePrivate::get(tree)->withChildren(top.path("a/b"), 0, [](QList<FileRow> &) {});
    // Asking for the id registers the path without making a row, and x in the same patch must
    // still get its icon.
    const EntryID unlisted = tree.id(top.path("a/none/y.md"));
    tree.patchIcons({{unlisted, "c"}, {x, "d"}});
    QCOMPARE(tree.roots()[1].rows[0].icon, QStringLiteral("d"));
}

void FileTreeIconTests::rootIcons()
{
    Folder top;
    top.make({"a/"});
    QVERIFY(QFile::link(top.path("a"), top.path("link")));
    FileScanner scanner;
    FileTree tree({top.url("a")}, nullptr, &scanner);
    Emissions emissions;
    emissions.attach(tree);

    // Roots match by their exact stored path: a trailing slash, a link to the root and an unknown
    // path all change nothing.
    tree.setRootIcon(QStringLiteral("folder"), top.path("a") + "/");
    tree.setRootIcon(QStringLiteral("folder"), top.path("link"));
    tree.setRootIcons({{top.path("none"), "x"}});
    QCOMPARE(emissions.count(), 0);
    // One matching root is enough, and the whole batch sends a single reload.
    tree.setRootIcons({{top.path("none"), "x"}, {top.path("a"), "y"}});
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::reload});
    QCOMPARE(tree.roots()[0].icon, QStringLiteral("y"));
    tree.setRootIcon(std::nullopt, top.path("a"));
    QCOMPARE(tree.roots()[0].icon, std::nullopt);
    QCOMPARE(emissions.count(), 2);
}

void FileTreeIconTests::iconsSurviveAFullRescan()
{
    LoadedTree fixture({"a/d/x.md"}, {"a"});
    auto &[top, scanner, tree, emissions] = fixture;
    tree.setIcon("star", *tree.existingID(top.path("a/d/x.md")));
    tree.setRootIcon(QStringLiteral("home"), top.path("a"));
    tree.rescan();
    QCOMPARE(rowAt(tree, top.path("a/d/x.md"))->icon, QStringLiteral("star"));
    QCOMPARE(tree.roots()[0].icon, QStringLiteral("home"));
    tree.rescanInBackground();
    QTest::qWait(100);
    QCOMPARE(rowAt(tree, top.path("a/d/x.md"))->icon, QStringLiteral("star"));
}
