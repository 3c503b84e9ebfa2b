/*
 * Sets up a folder tree on disk with a workspace store over it, opens workspace trees on the same
 * database and bookmarks, and turns row ids and stored keys into sorted text that tests can
 * compare. The folders are made before the store, which takes their URL as its root.
 */
#include "WorkspaceFixture.h"

#include "ZorvelKitCore/UUIDText.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include <algorithm>

using namespace Zorvel;

WorkspaceFixture::WorkspaceFixture(const QStringList &layout)
{
    top.make(layout);
    store = std::make_unique<WorkspaceStore>(db, &bookmarks, QList<QUrl>{top.url()});
}

std::unique_ptr<WorkspaceTree> WorkspaceFixture::open(int index)
{
    const Space opened = space(index);
    return std::make_unique<WorkspaceTree>(opened.id, opened.roots, watcher, nullptr, db, &bookmarks);
}

// Pairs the entry with the tree's first root, so it doesn't suit entries under another one.
FileRowID WorkspaceFixture::row(WorkspaceTree &tree, const QString &path)
{
    return {tree.fileTree().id(path), tree.fileTree().roots().front().rootID};
}

QStringList WorkspaceFixture::keys(WorkspaceTree &tree, const QSet<FileRowID> &rows) const
{
    QStringList result;
    for (const FileRowID &row : rows) {
        // An id without a path shows as "?" instead of failing.
        result.append(abbreviated(tree.fileTree().path(row.root).value_or(QStringLiteral("?")) + QStringLiteral("::")
                                  + tree.fileTree().path(row.entryID).value_or(QStringLiteral("?"))));
    }
    // A QSet has no fixed order; sorting makes the result comparable.
    std::sort(result.begin(), result.end());
    return result;
}

QStringList WorkspaceFixture::stored(const QString &kind) const
{
    QStringList result;
    for (const QString &key : Fixtures::column(*db, "SELECT row_key FROM zorvel_tree_state WHERE kind = '"
                                                        + kind.toStdString() + "'"))
        result.append(abbreviated(key));
    std::sort(result.begin(), result.end());
    return result;
}

// Writes the key as given, without going through a tree.
void WorkspaceFixture::storeKey(const QString &kind, const QString &key)
{
    db->write([&](DatabaseConnection &connection) {
        TreeStateRecord{UUIDText::format(space().id), kind, key}.insert(connection);
    });
}
