#pragma once

#include "ZorvelWorkspace/Space.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zorvel {

class WorkspaceStore;

// What the trees are built over; unset members take the process-wide ones
// (FileWatcher::shared(), FileIndex::shared(), ZorvelDatabase::writer(),
// BookmarkStore::shared()).
struct WorkspaceServices {
    FileWatcher *fileWatcher = nullptr;
    std::optional<FileIndex *> fileIndex; // a null pointer: no index
    std::shared_ptr<DatabaseWriter> database;
    BookmarkStore *bookmarks = nullptr;
};


// A window's live workspaces: one WorkspaceTree per workspace of the store, in the
// store's order, kept in step with the store's change events, and the id of the
// window's active workspace. GUI thread only.
class WorkspaceList : public QObject {
    Q_OBJECT
public:
    using ConfigureTree = std::function<void(WorkspaceTree &)>;


    WorkspaceList(WorkspaceStore &store, const std::optional<QUuid> &activeSpaceID, ConfigureTree configureTree,
                  WorkspaceServices services = {}, QObject *parent = nullptr);
    ~WorkspaceList() override;

    QUuid activeID() const { return m_activeID; }
    // No check that a tree has this id (select() makes one).
    void setActiveID(const QUuid &id);
    QList<WorkspaceTree *> trees() const;
    // The tree of the active workspace, else the first tree.
    WorkspaceTree *activeTree() const;
    WorkspaceTree *tree(const QUuid &id) const;
    // Makes the workspace active when the list holds its tree.
    void select(const QUuid &id);
    void teardownAll();

signals:
    void activeIDChanged();
    void treesChanged();

private:
    std::unique_ptr<WorkspaceTree> makeTree(const Space &space);
    void handleSpaceChange(const SpaceChange &change);
    qsizetype indexOf(const QUuid &id) const;

    QUuid m_activeID;
    std::vector<std::unique_ptr<WorkspaceTree>> m_trees;
    WorkspaceStore &m_store;
    ConfigureTree m_configureTree;
    WorkspaceServices m_services;
    std::function<void()> m_unsubscribe;
};

} // namespace Zorvel
