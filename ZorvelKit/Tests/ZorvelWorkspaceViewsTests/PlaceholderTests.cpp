/*
 * Tests how the placeholder of a workspace without folders gets its first ones, by a drop or
 * through the folder panel. Each test adds an empty workspace to the fixture's store and takes its
 * tree from a workspace list. Dropped folders end up as roots in the store, while dropped files go
 * to the tree's open handler. The tree then picks up new roots from the store.
 */
#include "WorkspaceTreeTests.h"
#include "FolderPanel.h"
#include "WorkspaceFixture.h"

#include "ZorvelWorkspaceViews/NoFolderPlaceholder.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include <QTest>

using namespace Zorvel;

void PlaceholderTests::folderDrop_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("roots");   // after the drop, relative to the folder
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("two folders, in dropped order") << QStringList{"two", "one"} << true << QStringList{"two", "one"}
                                                   << QStringList();
    // A drop without any folder is still accepted: the file is opened and the workspace stays
    // without roots.
    QTest::newRow("only files") << QStringList{"x.md"} << true << QStringList() << QStringList{"x.md"};
    QTest::newRow("a folder and a file") << QStringList{"x.md", "one"} << true << QStringList{"one"}
                                         << QStringList{"x.md"};
    // All or nothing: "one" exists, but is not added because the other path is missing.
    QTest::newRow("a vanished path refuses the whole drop") << QStringList{"one", "gone.md"} << false << QStringList()
                                                             << QStringList();
}

void PlaceholderTests::folderDrop()
{
    QFETCH(QStringList, dropped);
    WorkspaceFixture fixture({"one/", "two/", "x.md"});
    const QUuid id = QUuid::createUuid();
    fixture.store->addSpace(id, "Empty", Space::defaultIcon(), {});
    WorkspaceList list(*fixture.store, id, {}, fixture.services());
    WorkspaceTree &tree = *list.tree(id);
    QStringList opened;
    tree.setOnOpenFiles([&](const QList<QUrl> &urls) {
        // Cuts off the two characters that precede the relative path in the fixture's abbreviated
        // form, so the result can be compared with the table.
        for (const QUrl &url : urls)
            opened.append(fixture.abbreviated(url.toLocalFile()).mid(2));
    });
    QList<QUrl> urls;
    for (const QString &relative : std::as_const(dropped))
        urls.append(fixture.url(relative));

    // QTEST compares the value with the named column of the current row, so no QFETCH is needed
    // for it.
    QTEST(NoFolderPlaceholder::drop(*fixture.store, tree, urls), "accepted");
    QStringList roots;
    const Space after = *fixture.store->space(id);
    // Root URLs end in a slash, so one more character is removed at the end: "two/" becomes "two".
    for (const RootRef &root : after.roots)
        roots.append(fixture.abbreviated(root.url.toLocalFile()).mid(2).chopped(1));
    QTEST(roots, "roots");
    QTEST(opened, "opened");
    // Retried for a while, because the tree may take up the new roots only after events have been
    // processed.
    QTRY_COMPARE(tree.fileTree().roots().size(), roots.size());   // the tree follows the store
}

// "Open Folder…" asks in Qt's own panel, never the desktop's (another process, or a toolkit's
// own window the application's guard of its dialogs does not see); cancelled, it adds nothing.
void PlaceholderTests::openFolderAsksInQtsOwnPanel()
{
    WorkspaceFixture fixture({"one/"});
    const QUuid id = QUuid::createUuid();
    fixture.store->addSpace(id, "Empty", Space::defaultIcon(), {});
    WorkspaceList list(*fixture.store, id, {}, fixture.services());
    NoFolderPlaceholder placeholder(*fixture.store, *list.tree(id));
    placeholder.show();
    // openFolder waits inside the panel, so the helper has to cancel it from a timer. The result
    // must be exactly true: false would mean a native panel, and an empty value that no folder
    // panel came up at all.
    QCOMPARE(cancelTheFolderPanel([&] { placeholder.openFolder(); }), std::optional<bool>(true));
    QVERIFY(fixture.store->space(id)->roots.empty());
}
