/*
 * Tests the sidebar's context menus and what their items do to files, clipboard, desktop and user
 * notices. A test builds a sidebar over the same small set of files, chooses an item by its title
 * for a target, and then looks at the outcome outside the menu. Item texts are therefore part of
 * the tests: a changed title breaks the lookups as well as the expected lists. Menus depend on
 * both the target and the selection, which the first table covers case by case.
 */
#include "SidebarFixture.h"
#include "SidebarTests.h"

#include "Platform/FileManager.h"
#include "Platform/UserNotices.h"
#include "TestSupport/StandInOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Zorvel;

namespace {

// Expected results below rely on these names, for instance the rename test counts on b.md lying
// beside a.md as the name already taken.
const QStringList menuLayout = {"ws/a.md", "ws/b.md", "ws/docs/y.md"};

// Turns a word from the data table into a target, because the rows and section ids exist only once
// a sidebar has been built. The three reserved words are tried first; anything else must be the
// path of a row.
MenuTarget<FileRow> targetFrom(Sidebar &sidebar, const QString &spec)
{
    if (spec == u"empty")
        return MenuTarget<FileRow>::empty();
    if (spec == u"root")
        return MenuTarget<FileRow>::section(sidebar.rootSectionID(0));
    if (spec == u"pinned")
        return MenuTarget<FileRow>::section(FilePinPlugin::sectionID);
    return MenuTarget<FileRow>::item(sidebar.row(spec));
}

} // namespace

void SidebarMenuTests::menusPerTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("titles");
    // Asked from the platform layer instead of written out, so the expected lists follow whatever
    // title it gives.
    const QString reveal = Platform::FileManager::revealTitle();
    // "--" marks a separator between groups of items. A folder row differs from this list by its
    // two creating items in front and by having no Duplicate.
    const QStringList fileItems = {"Pin", "Rename…", "Duplicate", "Delete", "--", reveal, "Copy Path"};
    QTest::newRow("file row") << "ws/a.md" << QStringList{} << fileItems;
    QTest::newRow("the one selected row") << "ws/a.md" << QStringList{"ws/a.md"} << fileItems;
    QTest::newRow("row outside the selection") << "ws/a.md" << QStringList{"ws/b.md", "ws/docs"} << fileItems;
    QTest::newRow("folder row") << "ws/docs" << QStringList{}
                                << QStringList{"New File", "New Folder", "--", "Pin", "Rename…", "Delete", "--", reveal,
                                               "Copy Path"};
    // The target is one of three selected rows, so the items act on all three and say so in their
    // titles; Rename and the reveal item, which fit a single row, are gone.
    QTest::newRow("several rows") << "ws/b.md" << QStringList{"ws/a.md", "ws/b.md", "ws/docs"}
                                  << QStringList{"Pin 3 Items", "Delete 3 Items", "--", "Copy 3 Paths"};
    QTest::newRow("root section") << "root" << QStringList{}
                                  << QStringList{"New File", "New Folder", "--", reveal, "Copy Path", "--",
                                                 "Remove from Sidebar"};
    QTest::newRow("pinned section") << "pinned" << QStringList{} << QStringList{};
    QTest::newRow("empty area") << "empty" << QStringList{} << QStringList{"New File", "New Folder"};
}

void SidebarMenuTests::menusPerTarget()
{
    QFETCH(QString, target);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, titles);
    Sidebar sidebar(menuLayout, {"ws"});
    // Gives the pinned section a row, so that the "pinned" target stands for a section that is
    // shown.
    sidebar.pins->pin({sidebar.id("ws/docs/y.md")});
    QList<FileRowID> rows;
    for (const QString &relative : std::as_const(selection))
        rows.append(sidebar.rowID(relative));
    // Here the selection is set on the sidebar itself, and menuTitles gets the target alone. The
    // target may lie outside the selection.
    sidebar.select(rows);
    QCOMPARE(sidebar.menuTitles(targetFrom(sidebar, target)), titles);
}

// The menu is built for three rows and one of them is deleted before its action runs. The title
// still says 3, but two paths are copied, so the action has to look up the paths when it runs.
void SidebarMenuTests::copyPathsSkipsRowsWithoutAPath()
{
    Sidebar sidebar(menuLayout, {"ws"});
    const QList<FileRow> selection = {sidebar.row("ws/a.md"), sidebar.row("ws/b.md"), sidebar.row("ws/docs/y.md")};
    const QList<TreeMenuItem> items =
        sidebar.menu->contributeMenuItems(MenuTarget<FileRow>::item(selection[0]), selection);
    const auto copyPaths = std::find_if(items.cbegin(), items.cend(),
                                        [](const TreeMenuItem &item) { return item.title == u"Copy 3 Paths"; });
    QVERIFY(copyPaths != items.cend());
    sidebar.tree.deleteItems({sidebar.id("ws/b.md")}, false);
    copyPaths->action();
    // The paths keep the order of the selection and are joined by a line break, with none at the
    // end.
    QCOMPARE(QGuiApplication::clipboard()->text(), sidebar.path("ws/a.md") + "\n" + sidebar.path("ws/docs/y.md"));

    QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), "Copy Path"));
    QCOMPARE(QGuiApplication::clipboard()->text(), sidebar.path("ws"));
}

// Each row renames a.md; "result" is the name the file has afterwards, so "a.md" there means that
// nothing was renamed.
void SidebarMenuTests::renameCommitsOnlySinglePathComponents_data()
{
    QTest::addColumn<bool>("hideMarkdown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("taken"); // the names told as taken
    QTest::newRow("new name") << false << "c.md" << false << "c.md" << QStringList();
    QTest::newRow("used as typed") << false << " spaced.md" << false << " spaced.md" << QStringList();
    QTest::newRow("hidden extension kept") << true << "c" << false << "c.md" << QStringList();
    // The typed extension is not doubled: with .md hidden, both "c" and "c.md" end as c.md.
    QTest::newRow("hidden extension typed") << true << "c.md" << false << "c.md" << QStringList();
    // Once the hidden extension is taken off, no name is left, so this counts as empty input and
    // the file keeps its name.
    QTest::newRow("only the extension") << true << ".md" << false << "a.md" << QStringList();
    QTest::newRow("empty") << false << "" << false << "a.md" << QStringList();
    QTest::newRow("dot") << false << "." << false << "a.md" << QStringList();
    QTest::newRow("dot dot") << false << ".." << false << "a.md" << QStringList();
    QTest::newRow("slash") << false << "docs/c.md" << false << "a.md" << QStringList();
    // The length of 5 is needed because the text contains a NUL; without it the conversion would
    // stop after "c" and test an ordinary name.
    QTest::newRow("nul") << false << QString::fromUtf8("c\0.md", 5) << false << "a.md" << QStringList();
    QTest::newRow("cancelled") << false << "c.md" << true << "a.md" << QStringList();
    QTest::newRow("its own name") << false << "a.md" << false << "a.md" << QStringList();
    QTest::newRow("a name another file has") << false << "b.md" << false << "a.md" << QStringList{"b.md"};
}

void SidebarMenuTests::renameCommitsOnlySinglePathComponents()
{
    QFETCH(bool, hideMarkdown);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(QString, result);
    Sidebar sidebar(menuLayout, {"ws"});
    // Set before the rename begins, because the draft offered at that point must already lack the
    // hidden extension.
    if (hideMarkdown)
        sidebar.names->hiddenExtensions = [] { return QSet<QString>{"md"}; };
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/a.md")), "Rename…"));
    QCOMPARE(sidebar.rename->editingID(), sidebar.rowID("ws/a.md"));
    QCOMPARE(sidebar.rename->draft(), hideMarkdown ? QString("a") : QString("a.md"));
    // For "a.md" the range 0 to 1 preselects just the "a", so typing replaces the name and keeps
    // the extension. With the extension hidden there is nothing to spare and no range is given.
    QCOMPARE(sidebar.rename->selectRange(), hideMarkdown ? std::nullopt : std::optional<TextRange>(TextRange{0, 1}));
    sidebar.rename->setDraft(typed);
    cancel ? sidebar.rename->cancel() : sidebar.rename->submit();
    // Compares all files of the folder, not just the renamed one, so a stray copy or a lost b.md
    // would show up. Sorting matches the listing: "c.md" has to move behind "b.md".
    QStringList expected{result, "b.md"};
    expected.sort();
    QCOMPARE(QDir(sidebar.path("ws")).entryList(QDir::Files, QDir::Name), expected);
    // Reads the expected value straight from the "taken" column, which is why that column is not
    // fetched above.
    QTEST(sidebar.takenNames, "taken");
}

void SidebarMenuTests::revealFallsBackToOpeningTheFolder()
{
    // No session bus answers here: the folder itself is handed to the desktop's opener.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessaryn-test-bus");
    // Discards notices left by earlier tests, since the checks below count what is pending.
    Platform::UserNotices::takePending();
    Sidebar sidebar(menuLayout, {"ws"});
    const QString reveal = Platform::FileManager::revealTitle();
    {
        TestSupport::StandInOpener opener;
        QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/docs/y.md")), reveal));
        QTRY_COMPARE(opener.handed(), QStringList{sidebar.path("ws/docs")});
        QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), reveal));
        // The opener's list grows with each call. For the root the folder handed over is the one
        // that contains ws, just as docs was the one containing y.md.
        QTRY_COMPARE(opener.handed(), (QStringList{sidebar.path("ws/docs"), sidebar.path(QString())}));
    }
    QVERIFY(Platform::UserNotices::takePending().isEmpty());

    // When nothing opens the folder either, the user learns which one could not be shown.
    TestSupport::StandInOpener failing(TestSupport::StandInOpener::noApplication);
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/docs/y.md")), reveal));
    QList<Platform::UserNotices::Notice> notices;
    // Taking the notices also empties the queue, so each retry adds its share to the list instead
    // of replacing what an earlier attempt found.
    QTRY_VERIFY((notices += Platform::UserNotices::takePending()).size() == 1);
    QVERIFY2(notices.first().title.contains(u"“docs”"), qPrintable(notices.first().title));
}

// Removing a root passes its path to the owner of the sidebar and leaves the files on disk alone.
// The second half checks that the plugin copes with a tree that is destroyed before it.
void SidebarMenuTests::removeFromSidebarHandsOverTheRootPath()
{
    Sidebar sidebar(menuLayout, {"ws"});
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), "Remove from Sidebar"));
    QCOMPARE(sidebar.removedRoots, QStringList{sidebar.path("ws")});
    QVERIFY(QFileInfo::exists(sidebar.path("ws/a.md")));

    auto tree = std::make_unique<FileTree>(QList<QUrl>{sidebar.url("ws")});
    // The section id is taken while the tree still exists, so the same target can be used before
    // and after the tree is gone.
    const QVariant rootSection = tree->roots().front().path();
    RootRemovalPlugin plugin(tree.get(), [](const QString &) {});
    QCOMPARE(plugin.contributeMenuItems(MenuTarget<FileRow>::section(rootSection), {}).size(), 1);
    tree.reset();
    // The plugin was given a plain pointer, yet it must notice that the tree has been destroyed
    // and offer nothing.
    QVERIFY(plugin.contributeMenuItems(MenuTarget<FileRow>::section(rootSection), {}).isEmpty());
}
