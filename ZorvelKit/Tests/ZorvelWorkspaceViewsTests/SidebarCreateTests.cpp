/*
 * Exercises creating files and folders through the context menu on a real temporary folder, then
 * compares the disk, the selection, the name being edited and the recorded callbacks. The
 * data-driven tests take their rows from the matching _data function. In the naming tests a chosen
 * menu item first puts an untitled entry on disk and opens its name for editing, and the test then
 * submits, commits or cancels that edit. The last test covers the other path, where an editor
 * names the new file.
 */
#include "SidebarFixture.h"
#include "SidebarTests.h"

#include <QTest>

using namespace Zorvel;

namespace {

// Two files share ws/notes so that one folder can win with two votes, while ws/zed and the root
// can each get a single one.
const QStringList createLayout = {"ws/a.md", "ws/notes/b.md", "ws/notes/c.md", "ws/zed/d.md"};

} // namespace

void SidebarCreateTests::targetFolderIsVotedBySelection_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nothing selected: first root") << QStringList{} << "ws";
    QTest::newRow("a file: its folder") << QStringList{"ws/notes/b.md"} << "ws/notes";
    QTest::newRow("a folder: itself") << QStringList{"ws/zed"} << "ws/zed";
    // The folder votes for itself and a.md votes for its parent, one vote each, and "ws" sorts
    // before "ws/zed".
    QTest::newRow("a tie: the smaller path") << QStringList{"ws/zed", "ws/a.md"} << "ws";
    // Two votes for ws/notes from b.md and c.md beat the single vote for ws/zed.
    QTest::newRow("the most votes") << QStringList{"ws/zed", "ws/notes/b.md", "ws/notes/c.md"} << "ws/notes";
}

void SidebarCreateTests::targetFolderIsVotedBySelection()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, folder);
    Sidebar sidebar(createLayout, {"ws"});
    QList<FileRowID> rows;
    for (const QString &relative : std::as_const(selection))
        rows.append(sidebar.rowID(relative));
    sidebar.select(rows);
    QCOMPARE(sidebar.create->targetDirectory(), std::optional<QString>(sidebar.path(folder)));

    // Without roots there is no folder to fall back on, so the answer must be no value rather than
    // an empty path. The other plugins can stay null because this answer does not need them.
    FileTree noRoots(QList<QUrl>{});
    QCOMPARE(FileCreatePlugin(&noRoots, {}, {}, {}).targetDirectory(), std::nullopt);
}

void SidebarCreateTests::newFileIsNamedInPlace_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("hideMarkdown");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("contents");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QStringList>("taken"); // the names told as taken
    QTest::newRow("Return, extension hidden")
        << false << true << true << "Plan" << "# %1\n" << "Plan.md" << "# Plan\n" << true << QStringList();
    QTest::newRow("Return, extension shown")
        << false << false << true << "Plan.md" << "# %1\n" << "Plan.md" << "# Plan\n" << true << QStringList();
    QTest::newRow("focus lost: renamed, not announced")
        << false << true << false << "Plan" << "# %1\n" << "Plan.md" << "# Plan\n" << false << QStringList();
    // The template is filled in with the base name the file ends up with, here "untitled".
    QTest::newRow("left empty: keeps its name")
        << false << false << true << "" << "# %1\n" << "untitled.md" << "# untitled\n" << true << QStringList();
    QTest::newRow("an empty template") << false << true << true << "Plan" << "" << "Plan.md" << "" << true << QStringList();
    QTest::newRow("a folder") << true << true << true << "Stuff" << "# %1\n" << "Stuff" << "<missing>" << false << QStringList();
    // With the extension hidden, "b" stands for b.md, which ws/notes already holds. The rename is
    // refused, but the file is still announced under its first name.
    QTest::newRow("a name a note has: told, and the new file keeps its name")
        << false << true << true << "b" << "# %1\n" << "untitled.md" << "# untitled\n" << true << QStringList{"b.md"};
}

void SidebarCreateTests::newFileIsNamedInPlace()
{
    QFETCH(bool, directory);
    QFETCH(bool, hideMarkdown);
    QFETCH(bool, submit);
    QFETCH(QString, typed);
    QFETCH(QString, templateText);
    QFETCH(QString, name);
    QFETCH(QString, contents);
    QFETCH(bool, announced);
    Sidebar sidebar(createLayout, {"ws"});
    if (hideMarkdown)
        sidebar.names->hiddenExtensions = [] { return QSet<QString>{"md"}; };
    // The expected heading is "# Plan" although the file starts out as untitled.md, so the
    // contents on disk must match the final name, not the first one.
    sidebar.create->newFileTemplate = [templateText](const QString &base) -> std::optional<QByteArray> {
        return QString(templateText).replace("%1", base).toUtf8();
    };
    // The menu is opened on the empty area below, so this selection is what makes ws/notes the
    // target folder.
    sidebar.select({sidebar.rowID("ws/notes/b.md")});
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::empty(), directory ? "New Folder" : "New File"));

    const QString untitled = directory ? "ws/notes/untitled" : "ws/notes/untitled.md";
    QVERIFY(QFileInfo::exists(sidebar.path(untitled)));
    QCOMPARE(sidebar.context->state().selection(), QSet<FileRowID>{sidebar.rowID(untitled)});
    QCOMPARE(sidebar.rename->editingID(), sidebar.rowID(untitled));
    const bool extensionShown = !directory && !hideMarkdown;
    QCOMPARE(sidebar.rename->draft(), extensionShown ? QString("untitled.md") : QString("untitled"));
    // "untitled" has 8 characters, so the range {0, 8} leaves ".md" out and typing replaces the
    // base name only. A draft without an extension needs no range.
    QCOMPARE(sidebar.rename->selectRange(),
             extensionShown ? std::optional<TextRange>(TextRange{0, 8}) : std::nullopt);

    sidebar.rename->setDraft(typed);
    // submit() stands for Return and commit() for lost focus; only the first announces the new
    // file.
    submit ? sidebar.rename->submit() : sidebar.rename->commit();
    QVERIFY(QFileInfo::exists(sidebar.path("ws/notes/" + name)));
    QCOMPARE(sidebar.contents("ws/notes/" + name), directory ? QString("<missing>") : contents);
    QCOMPARE(sidebar.created, announced ? QList<QList<QUrl>>{{sidebar.url("ws/notes/" + name)}} : QList<QList<QUrl>>{});
    QTEST(sidebar.takenNames, "taken");
}

void SidebarCreateTests::escapeRemovesOnlyAStillEmptyEntry_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("touched");
    QTest::newRow("empty file") << false << false;
    QTest::newRow("file with contents") << false << true;
    QTest::newRow("empty folder") << true << false;
    QTest::newRow("folder with a file") << true << true;
}

void SidebarCreateTests::escapeRemovesOnlyAStillEmptyEntry()
{
    QFETCH(bool, directory);
    QFETCH(bool, touched);
    Sidebar sidebar(createLayout, {"ws"});
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), directory ? "New Folder" : "New File"));
    const QString created = sidebar.path(directory ? "ws/untitled" : "ws/untitled.md");
    // Written straight to disk while the name is still being edited. The file closes at the end of
    // this block, so its bytes are there before cancel() runs.
    if (touched) {
        QFile file(directory ? created + "/kept.md" : created);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("typed meanwhile");
    }
    sidebar.rename->cancel();
    // The disk, the tree's IDs and the rendered section must agree: an untouched entry is gone
    // from all three, a touched one stays in all three.
    QCOMPARE(QFileInfo::exists(created), touched);
    QCOMPARE(sidebar.tree.existingID(created).has_value(), touched);
    QCOMPARE(sidebar.sectionItems(sidebar.rootSectionID(0)).contains(directory ? "untitled/" : "untitled.md"), touched);
}

void SidebarCreateTests::editorNamingWritesAnEmptyHeading()
{
    Sidebar sidebar(createLayout, {"ws"});
    sidebar.create->editorNamingEnabled = [] { return true; };
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), "New File"));
    QCOMPARE(sidebar.contents("ws/untitled.md"), QString("# \n\n"));
    QCOMPARE(sidebar.context->state().selection(), QSet<FileRowID>{sidebar.rowID("ws/untitled.md")});
    QCOMPARE(sidebar.createdForNaming, QList<QUrl>{sidebar.url("ws/untitled.md")});
    // The editor takes over the naming, so no edit may start in the tree.
    QCOMPARE(sidebar.rename->editingID(), std::nullopt);

    // Only files are named in the editor; a new folder is still named in place with the same
    // setting on.
    QVERIFY(sidebar.choose(MenuTarget<FileRow>::section(sidebar.rootSectionID(0)), "New Folder"));
    QCOMPARE(sidebar.rename->editingID(), sidebar.rowID("ws/untitled"));
}
