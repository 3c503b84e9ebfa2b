/*
 * Checks what drops on the tree and the Duplicate command do to files, selection, expansion, pins
 * and conflicts. Two tests ask a single handler for its verdict on a table of payloads and
 * targets, while the others mostly send a drop through the handler chain and look at the disk
 * afterwards. Payloads are either rows of this tree or mime data from outside, which may carry the
 * mark of this process. Files in the layouts contain their own original relative path, so the text
 * shows where a moved or copied file came from.
 */
#include "SidebarFixture.h"
#include "SidebarTests.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// Copy is 1 and move is 16 in the tables below, so these values must not be mixed with
// Qt::DropAction, where 2 means move.
const unsigned copyMove = DragOperation::copy | DragOperation::move;

// Puts kind and operation into one string, so a table needs a single column for both: an accepted
// move reads "accept:16".
QString verdictText(const DropVerdict &verdict)
{
    switch (verdict.kind) {
    case DropVerdict::Kind::accept:
        return QStringLiteral("accept:%1").arg(verdict.operation);
    case DropVerdict::Kind::deny:
        return QStringLiteral("deny");
    // Leaves the switch for the return below. Without a default case the compiler can warn when a
    // new kind is not handled.
    case DropVerdict::Kind::pass:
        break;
    }
    return QStringLiteral("pass");
}

// "section:N" a root section, "pinned" the Pinned section, "top" the top level, else a row.
DropTarget<FileRow> dropTarget(Sidebar &sidebar, const QString &spec)
{
    // "section:" is 8 characters long, so "section:1" yields index 1, the second root. Text that
    // is not a number would turn into 0, the first root.
    if (spec.startsWith(u"section:"))
        return DropTarget<FileRow>::section(sidebar.rootSectionID(spec.mid(8).toInt()));
    if (spec == u"pinned")
        return DropTarget<FileRow>::section(FilePinPlugin::sectionID);
    if (spec == u"top")
        return DropTarget<FileRow>::root();
    // The row is looked up under the first root, so a row target has to lie there.
    return DropTarget<FileRow>::item(sidebar.row(spec));
}

QList<QUrl> urls(Sidebar &sidebar, const QStringList &relatives)
{
    // Specs starting with "http" stay as they are to give a URL that is not a local file; the rest
    // become file URLs in the temporary folder.
    QList<QUrl> result;
    for (const QString &relative : relatives)
        result.append(relative.startsWith(u"http") ? QUrl(relative) : sidebar.url(relative));
    return result;
}

} // namespace

void SidebarDropTests::moveDropValidation_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<unsigned>("allowed");
    QTest::addColumn<QString>("verdict");
    const QString move = QStringLiteral("accept:16");
    const QString copy = QStringLiteral("accept:1");
    QTest::newRow("into another folder") << "local" << QStringList{"ws/a.md"} << "ws/docs" << copyMove << move;
    // a.md already lies directly in ws, so a move would change nothing and is denied.
    QTest::newRow("into its own folder") << "local" << QStringList{"ws/a.md"} << "section:0" << copyMove << "deny";
    // The same file as in the row above, but dragged from the Pinned section. That drop has an
    // effect, because it takes the pin away.
    QTest::newRow("pinned row into its own folder") << "local" << QStringList{"p:ws/a.md"} << "section:0" << copyMove << move;
    // Copying into the file's own folder is useful, as it makes a second file, so only the move is
    // denied there.
    QTest::newRow("copy only into its own folder") << "local" << QStringList{"ws/a.md"} << "section:0" << 1u << copy;
    QTest::newRow("generic") << "local" << QStringList{"ws/a.md"} << "ws/docs" << 4u << "accept:4";
    QTest::newRow("folder into itself") << "local" << QStringList{"ws/docs"} << "ws/docs" << copyMove << "deny";
    // ws/docs/sub lies inside ws/docs, and a folder cannot be moved into itself at any depth.
    QTest::newRow("folder into its subtree") << "local" << QStringList{"ws/docs"} << "ws/docs/sub" << copyMove << "deny";
    QTest::newRow("unknown row") << "local" << QStringList{"?"} << "ws/docs" << copyMove << "deny";
    // The dragged file comes from the second root, so landing in ws is a real move and not a drop
    // on its own folder.
    QTest::newRow("top level is the first root") << "local" << QStringList{"other/o.md"} << "top" << copyMove << move;
    QTest::newRow("onto a file row") << "local" << QStringList{"ws/a.md"} << "ws/docs/y.md" << copyMove << "pass";
    QTest::newRow("onto the Pinned section") << "local" << QStringList{"ws/a.md"} << "pinned" << copyMove << "pass";
    // An offer without a usable operation is passed and not denied, which leaves the drop open to
    // the other handlers.
    QTest::newRow("no operation") << "local" << QStringList{"ws/a.md"} << "ws/docs" << 2u << "pass";
    QTest::newRow("another application's files") << "foreign" << QStringList{"other/o.md"} << "ws/docs" << copyMove << move;
    QTest::newRow("another application allows copying only")
        << "foreign" << QStringList{"other/o.md"} << "ws/docs" << 1u << copy;
    QTest::newRow("another application asks for a move only")
        << "foreign" << QStringList{"other/o.md"} << "ws/docs" << 16u << move;
    QTest::newRow("another tree of this application") << "here" << QStringList{"other/o.md"} << "ws/docs" << copyMove << move;
    // A web URL has no file behind it to move or copy.
    QTest::newRow("no local file") << "foreign" << QStringList{"https://example.org/a.md"} << "ws/docs" << copyMove << "pass";
}

void SidebarDropTests::moveDropValidation()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, dragged);
    QFETCH(QString, target);
    QFETCH(unsigned, allowed);
    QFETCH(QString, verdict);
    Sidebar sidebar({"ws/a.md", "ws/docs/y.md", "ws/docs/sub/x.md", "other/o.md"}, {"ws", "other"});
    // The payload gets a raw pointer to this data, so it is declared outside the branch and before
    // the info, and still exists when the drop is validated.
    std::unique_ptr<QMimeData> data;
    std::optional<TreeDropInfo<FileRow>> info;
    if (payload == u"local") {
        QList<FileRowID> rows;
        for (const QString &spec : std::as_const(dragged)) {
            // "?" builds an ID the tree does not know, "p:" the row in the Pinned section, and the
            // rest a normal row. A row ID includes its root, so paths under "other" need root
            // index 1.
            if (spec == u"?")
                rows.append(FileRowID{EntryID{9999}, sidebar.rootID(0)});
            else if (spec.startsWith(u"p:"))
                rows.append(sidebar.pinnedRowID(spec.mid(2)));
            else
                rows.append(sidebar.rowID(spec, spec.startsWith(u"other") ? 1 : 0));
        }
        info = sidebar.localDrop(rows, dropTarget(sidebar, target), allowed);
    } else {
        data = Sidebar::outsideData(urls(sidebar, dragged), payload == u"here");
        info = TreeDropInfo<FileRow>{DragPayload<FileRow>::external(data.get()), dropTarget(sidebar, target), {}, allowed};
    }
    // Asks the move handler alone, so "pass" is its own answer and not that of the whole chain.
    QCOMPARE(verdictText(sidebar.move->validateDrop(*info)), verdict);
}

void SidebarDropTests::conflictsAreReportedAndTheRestMoves_data()
{
    QTest::addColumn<QStringList>("clashing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("anyMoved");
    // Only a.md clashes here, so b.md still moves and the drop counts as done. In the next row
    // nothing moves.
    QTest::newRow("one name") << QStringList{"a.md"} << "A file named “a.md” already exists in “Notes”." << true;
    QTest::newRow("two names") << QStringList{"a.md", "b.md"} << "2 items already exist in “Notes”." << false;
}

void SidebarDropTests::conflictsAreReportedAndTheRestMoves()
{
    QFETCH(QStringList, clashing);
    QFETCH(QString, message);
    QFETCH(bool, anyMoved);
    // c.md is not part of the first drop; it is kept for the later one that has no clash.
    QStringList layout = {"ws/a.md", "ws/b.md", "ws/c.md"};
    for (const QString &name : std::as_const(clashing))
        layout.append("ws/Notes/" + name);
    Sidebar sidebar(layout, {"ws"});
    QSignalSpy changed(sidebar.move.get(), &FileMoveDropHandler::conflictChanged);
    QCOMPARE(sidebar.drop(sidebar.localDrop({sidebar.rowID("ws/a.md"), sidebar.rowID("ws/b.md")},
                                            DropTarget<FileRow>::item(sidebar.row("ws/Notes")))),
             anyMoved);
    QVERIFY(sidebar.move->conflict());
    QCOMPARE(sidebar.move->conflict()->names, clashing);
    QCOMPARE(sidebar.move->conflict()->message(), message);
    // One signal for the whole drop, also when two names clash.
    QCOMPARE(changed.count(), 1);
    // A clashing target keeps its old text, "ws/Notes/a.md", so it was not overwritten. A moved
    // b.md still reads "ws/b.md" in its new place.
    for (const QString &name : QStringList{"a.md", "b.md"})
        QCOMPARE(sidebar.contents("ws/Notes/" + name), QString("ws/" + QString(clashing.contains(name) ? "Notes/" : "") + name));

    // A later drop without clashes leaves the conflict for the window to reset.
    QVERIFY(sidebar.drop(sidebar.localDrop({sidebar.rowID("ws/c.md")}, DropTarget<FileRow>::item(sidebar.row("ws/Notes")))));
    QCOMPARE(sidebar.move->conflict()->names, clashing);
    sidebar.move->setConflict(std::nullopt);
    // The second signal comes from the reset, so the clean drop before it sent none.
    QCOMPARE(changed.count(), 2);
}

void SidebarDropTests::movedRowsKeepSelectionExpansionAndLeaveThePins()
{
    Sidebar sidebar({"ws/a.md", "ws/b.md", "ws/c.md", "ws/docs/sub/x.md", "other/o.md"}, {"ws", "other"});
    // A reference to the live state, so the checks after the drop see what the move changed.
    auto &state = sidebar.context->state();
    sidebar.pins->pin({sidebar.id("ws/b.md"), sidebar.id("ws/c.md")});
    state.setSelection({sidebar.rowID("ws/a.md")});
    state.setExpanded({sidebar.rowID("ws/docs"), sidebar.rowID("ws/docs/sub")});

    QVERIFY(sidebar.drop(sidebar.localDrop({sidebar.rowID("ws/a.md"), sidebar.rowID("ws/docs"), sidebar.pinnedRowID("ws/b.md")},
                                           DropTarget<FileRow>::section(sidebar.rootSectionID(1)))));
    QVERIFY(QFileInfo::exists(sidebar.path("other/docs/sub/x.md")));
    // a.md was the selected row and stays selected under its new root. The other moved rows do not
    // join the selection.
    QCOMPARE(state.selection(), QSet<FileRowID>{sidebar.rowID("other/a.md", 1)});
    // The root is part of a row ID, so the expanded folders have to be carried over to IDs with
    // root index 1.
    QVERIFY(state.expanded().contains(sidebar.rowID("other/docs", 1)));
    QVERIFY(state.expanded().contains(sidebar.rowID("other/docs/sub", 1)));
    // The pinned row dragged out is moved and unpinned; the other pin stays.
    QVERIFY(QFileInfo::exists(sidebar.path("other/b.md")));
    // The pin goes away through the onRowsMoved callback that the fixture connects.
    QCOMPARE(sidebar.pins->store().pinned(), QList<EntryID>{sidebar.id("ws/c.md")});

    // Dropped back on its own folder, a pinned row is only unpinned.
    QVERIFY(sidebar.drop(sidebar.localDrop({sidebar.pinnedRowID("ws/c.md")},
                                           DropTarget<FileRow>::section(sidebar.rootSectionID(0)))));
    // The drop reports success although the file stays where it was; removing the pin is its whole
    // effect.
    QVERIFY(QFileInfo::exists(sidebar.path("ws/c.md")));
    QVERIFY(sidebar.pins->store().pinned().isEmpty());
}

void SidebarDropTests::outsideFilesMoveUnlessOnlyCopyingIsAllowed()
{
    Sidebar sidebar({"ws/a.md", "elsewhere/in.md", "elsewhere/copied.md", "elsewhere/only-move.md", "elsewhere/mine.md"},
                    {"ws"});
    // The data lives until the lambda returns, which covers the whole drop. The target is a
    // section, so the empty area handler passes and the move handler decides.
    const auto dropOnRoot = [&](const QString &relative, bool fromHere, unsigned allowed) {
        const auto data = Sidebar::outsideData({sidebar.url(relative)}, fromHere);
        return sidebar.drop({DragPayload<FileRow>::external(data.get()),
                             DropTarget<FileRow>::section(sidebar.rootSectionID(0)), {}, allowed});
    };

    // Another application's drag that allows moving moves the file, as one of this
    // application's does.
    QVERIFY(dropOnRoot("elsewhere/in.md", false, copyMove));
    QVERIFY(dropOnRoot("elsewhere/only-move.md", false, DragOperation::move));
    QVERIFY(dropOnRoot("elsewhere/mine.md", true, copyMove));
    // The folder "elsewhere" is not a root, so these files enter the tree from outside. The old
    // path must be gone and the text must still name it, which tells a move from a new file.
    for (const QString &name : QStringList{"in.md", "only-move.md", "mine.md"}) {
        QVERIFY(!QFileInfo::exists(sidebar.path("elsewhere/" + name)));
        QCOMPARE(sidebar.contents("ws/" + name), "elsewhere/" + name);
    }
    // Each drop replaces the selection, so only the last file is selected.
    QCOMPARE(sidebar.context->state().selection(), QSet<FileRowID>{sidebar.rowID("ws/mine.md")});

    // One that allows copying only leaves the original where it is.
    QVERIFY(dropOnRoot("elsewhere/copied.md", false, DragOperation::copy));
    QCOMPARE(sidebar.contents("elsewhere/copied.md"), QString("elsewhere/copied.md"));
    QCOMPARE(sidebar.contents("ws/copied.md"), QString("elsewhere/copied.md"));
    // Moved and copied files are announced alike, one batch for each drop.
    QCOMPARE(sidebar.created, (QList<QList<QUrl>>{{sidebar.url("ws/in.md")}, {sidebar.url("ws/only-move.md")},
                                                  {sidebar.url("ws/mine.md")}, {sidebar.url("ws/copied.md")}}));
}

void SidebarDropTests::copyOnlyDropOntoOwnFolderMakesACopy()
{
    Sidebar sidebar({"ws/a.md"}, {"ws"});
    QVERIFY(sidebar.drop(sidebar.localDrop({sidebar.rowID("ws/a.md")},
                                           DropTarget<FileRow>::section(sidebar.rootSectionID(0)), DragOperation::copy)));
    // The name a.md is taken by the original, so the copy gets " copy" before the extension, with
    // the same text.
    QCOMPARE(sidebar.contents("ws/a copy.md"), QString("ws/a.md"));
    QCOMPARE(sidebar.context->state().selection(), QSet<FileRowID>{sidebar.rowID("ws/a copy.md")});
}

void SidebarDropTests::duplicateCopiesBesideAndSelects()
{
    Sidebar sidebar({"ws/notes/a.md", "ws/b.md", "ws/c.md"}, {"ws"});
    // The second round finds "a copy.md" taken and has to count on to "a copy 2.md".
    for (int i = 0; i < 2; ++i)
        QVERIFY(sidebar.choose(MenuTarget<FileRow>::item(sidebar.row("ws/notes/a.md")), "Duplicate"));
    // A space sorts before a dot, which puts "a copy 2.md" first and the original last.
    QCOMPARE(QDir(sidebar.path("ws/notes")).entryList(QDir::Files, QDir::Name),
             (QStringList{"a copy 2.md", "a copy.md", "a.md"}));
    QCOMPARE(sidebar.context->state().selection(), QSet<FileRowID>{sidebar.rowID("ws/notes/a copy 2.md")});
    QCOMPARE(sidebar.created.last(), QList<QUrl>{sidebar.url("ws/notes/a copy 2.md")});

    QVERIFY(sidebar.copy->copy({sidebar.url("ws/b.md"), sidebar.url("ws/c.md")}, sidebar.path("ws/notes")));
    QCOMPARE(sidebar.context->state().selection(),
             (QSet<FileRowID>{sidebar.rowID("ws/notes/b.md"), sidebar.rowID("ws/notes/c.md")}));
    // A source that does not exist makes the copy report failure.
    QVERIFY(!sidebar.copy->copy({sidebar.url("ws/missing.md")}, sidebar.path("ws/notes")));
}

void SidebarDropTests::emptyAreaDrops_data()
{
    QTest::addColumn<bool>("withRoots");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<unsigned>("allowed");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("opened");
    const unsigned all = DragOperation::copy | DragOperation::link | DragOperation::move;
    QTest::newRow("a folder becomes a root") << true << QStringList{"out/dir"} << all << "accept:2"
                                             << QStringList{"out/dir"} << QStringList{};
    // Once there are roots, a file among the dropped items is enough to make this handler pass,
    // and the folder is not added either.
    QTest::newRow("files with roots go to the move handler")
        << true << QStringList{"out/dir", "out/f.md"} << all << "pass" << QStringList{} << QStringList{};
    // Without roots the drop is split: the folder is added as a root and the file is opened.
    QTest::newRow("without roots files open") << false << QStringList{"out/f.md", "out/dir"} << 1u << "accept:1"
                                              << QStringList{"out/dir"} << QStringList{"out/f.md"};
    QTest::newRow("move only") << true << QStringList{"out/dir"} << 16u << "pass" << QStringList{} << QStringList{};
    // One missing item turns down the whole drop, so f.md is not opened either.
    QTest::newRow("a missing item") << false << QStringList{"out/f.md", "out/gone.md"} << all << "pass"
                                    << QStringList{} << QStringList{};
}

void SidebarDropTests::emptyAreaDrops()
{
    QFETCH(bool, withRoots);
    QFETCH(QStringList, dropped);
    QFETCH(unsigned, allowed);
    QFETCH(QString, verdict);
    QFETCH(QStringList, added);
    QFETCH(QStringList, opened);
    // The empty list has to be passed explicitly, since the constructor's default is one root at
    // the temporary folder itself.
    Sidebar sidebar({"ws/a.md", "out/dir/", "out/f.md"}, withRoots ? QStringList{"ws"} : QStringList{});
    const auto data = Sidebar::outsideData(urls(sidebar, dropped));
    const TreeDropInfo<FileRow> info{DragPayload<FileRow>::external(data.get()), DropTarget<FileRow>::root(), {}, allowed};
    QCOMPARE(verdictText(sidebar.emptyArea->validateDrop(info)), verdict);
    if (verdict != u"pass")
        QVERIFY(sidebar.emptyArea->performDrop(info));
    // An empty outer list means that the callback was not called at all, which is not the same as
    // a call with no URLs.
    QCOMPARE(sidebar.addedRoots, added.isEmpty() ? QList<QList<QUrl>>{} : QList<QList<QUrl>>{urls(sidebar, added)});
    QCOMPARE(sidebar.openedFiles, opened.isEmpty() ? QList<QList<QUrl>>{} : QList<QList<QUrl>>{urls(sidebar, opened)});
    // Only the top level counts.
    if (withRoots) {
        // The same data over a section must pass even when the top level accepted it.
        const TreeDropInfo<FileRow> onSection{DragPayload<FileRow>::external(data.get()),
                                              DropTarget<FileRow>::section(sidebar.rootSectionID(0)), {}, allowed};
        QCOMPARE(verdictText(sidebar.emptyArea->validateDrop(onSection)), QString("pass"));
    }
}

void SidebarDropTests::dragSourceWritesTheFile()
{
    Sidebar sidebar({"ws/a.md"}, {"ws"});
    // The source gets a tree of its own, so that the tree can be destroyed below while the
    // fixture's tree lives on.
    auto tree = std::make_unique<FileTree>(QList<QUrl>{sidebar.url("ws")});
    tree->rescan();
    const FileRow row = *FileTreeTestSupport::rowAt(*tree, sidebar.path("ws/a.md"));
    FileDragSource source(tree.get());
    QVERIFY(source.canDrag(row));
    const PasteboardWriter writer = source.pasteboardWriter(row);
    QVERIFY(writer);
    QCOMPARE(writer->urls, QList<QUrl>{sidebar.url("ws/a.md")});
    QMimeData data;
    // Copies the formats into mime data, as a real drag would carry them, to check that the mark
    // of this process is among them.
    for (const auto &[format, bytes] : writer->formats)
        data.setData(format, bytes);
    QVERIFY(FileDragSource::isFromThisProcess(&data));
    QVERIFY(!FileDragSource::isFromThisProcess(Sidebar::outsideData({sidebar.url("ws/a.md")}).get()));

    FileRow unknown = row;
    // Everything but the ID is still valid, so the lookup by ID is what has to fail.
    unknown.id.entryID = EntryID{9999};
    QVERIFY(!source.pasteboardWriter(unknown));
    // The source outlives its tree here and must answer with no writer, even for a row that was
    // valid before.
    tree.reset();
    QVERIFY(!source.pasteboardWriter(row));
}
