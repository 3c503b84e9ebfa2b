#pragma once

#include "Fixtures.h"
#include "FileTreeTestSupport.h"

#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspace/WorkspaceStore.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include <memory>

// A store whose first workspace has the folder as its one root, with the trees'
// services: this database, these bookmarks and a watcher of their own.
struct WorkspaceFixture {
    FileTreeTestSupport::Folder top;
    std::shared_ptr<Zorvel::DatabaseWriter> db = Fixtures::workspaceDatabase();
    Zorvel::BookmarkStore bookmarks{db, Fixtures::treeLocator(top.root())};
    Zorvel::FileWatcher watcher;
    std::unique_ptr<Zorvel::WorkspaceStore> store;

    explicit WorkspaceFixture(const QStringList &layout);

    Zorvel::Space space(int index = 0) const { return store->spaces().at(index); }
    std::unique_ptr<Zorvel::WorkspaceTree> open(int index = 0);
    Zorvel::WorkspaceServices services() { return {&watcher, nullptr, db, &bookmarks}; }
    QString path(const QString &relative) const { return top.path(relative); }
    QUrl url(const QString &relative = QString()) const { return top.url(relative); }
    // The row of a path under the tree's first root.
    static Zorvel::FileRowID row(Zorvel::WorkspaceTree &tree, const QString &path);
    // "<root>::<path>" with the folder's path abbreviated to "~".
    QStringList keys(Zorvel::WorkspaceTree &tree, const QSet<Zorvel::FileRowID> &rows) const;
    // The stored row keys of one kind, sorted, abbreviated the same way.
    QStringList stored(const QString &kind) const;
    void storeKey(const QString &kind, const QString &key);
    QString abbreviated(QString key) const { return key.replace(top.root(), QStringLiteral("~")); }
};
