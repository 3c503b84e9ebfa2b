/*
 * Keeps a vector of workspace trees in step with the store. The constructor builds a tree for each
 * space and then subscribes; from there handleSpaceChange() inserts, erases, reorders or updates
 * trees and emits treesChanged() when the vector changes. The active workspace is held as an id
 * and looked up on demand, so it may briefly name a tree that is gone.
 */
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include "ZorvelWorkspaceViews/Plugins/RootRemovalPlugin.h"
#include "ZorvelWorkspaceViews/WatchLimitMessageBox.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QPointer>

#include <algorithm>

namespace Zorvel {

WorkspaceList::WorkspaceList(WorkspaceStore &store, const std::optional<QUuid> &activeSpaceID,
                             ConfigureTree configureTree, WorkspaceServices services, QObject *parent)
    : QObject(parent), m_store(store), m_configureTree(std::move(configureTree)), m_services(std::move(services))
{
    const QList<Space> &spaces = m_store.spaces();
    // An id the store does not hold gives way to the first space's, or to a null id when there are
    // no spaces.
    const bool known = activeSpaceID && std::any_of(spaces.cbegin(), spaces.cend(), [&](const Space &space) {
                           return space.id == *activeSpaceID;
                       });
    m_activeID = known ? *activeSpaceID : (spaces.isEmpty() ? QUuid() : spaces.front().id);
    for (const Space &space : spaces)
        m_trees.push_back(makeTree(space));
    WatchLimitMessageBox::install();
    // Subscribed once the trees exist, so a change event finds the full list. The guarded pointer
    // turns a call after this object's end into a no-op.
    m_unsubscribe = m_store.changes().subscribe([self = QPointer<WorkspaceList>(this)](const SpaceChange &change) {
        if (self)
            self->handleSpaceChange(change);
    });
}

WorkspaceList::~WorkspaceList()
{
    if (m_unsubscribe)
        m_unsubscribe();
}

void WorkspaceList::setActiveID(const QUuid &id)
{
    if (id == m_activeID)
        return;
    m_activeID = id;
    emit activeIDChanged();
}

QList<WorkspaceTree *> WorkspaceList::trees() const
{
    QList<WorkspaceTree *> result;
    for (const auto &tree : m_trees)
        result.append(tree.get());
    return result;
}

WorkspaceTree *WorkspaceList::tree(const QUuid &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : m_trees[size_t(index)].get();
}

WorkspaceTree *WorkspaceList::activeTree() const
{
    if (WorkspaceTree *active = tree(m_activeID))
        return active;
    // Also covers the moment in a removal when m_activeID still names the erased tree. Null when
    // the list is empty.
    return m_trees.empty() ? nullptr : m_trees.front().get();
}

void WorkspaceList::select(const QUuid &id)
{
    if (indexOf(id) >= 0)
        setActiveID(id);
}

void WorkspaceList::teardownAll()
{
    // The trees stay in the list and can still be looked up.
    for (const auto &tree : m_trees)
        tree->teardown();
}

qsizetype WorkspaceList::indexOf(const QUuid &id) const
{
    const auto found = std::find_if(m_trees.cbegin(), m_trees.cend(), [&](const auto &tree) { return tree->id() == id; });
    return found == m_trees.cend() ? -1 : qsizetype(found - m_trees.cbegin());
}

std::unique_ptr<WorkspaceTree> WorkspaceList::makeTree(const Space &space)
{
    FileWatcher &watcher = m_services.fileWatcher ? *m_services.fileWatcher : FileWatcher::shared();
    // Two levels: an unset optional takes the shared index, a set one is passed on even when it
    // holds null.
    FileIndex *index = m_services.fileIndex ? *m_services.fileIndex : &FileIndex::shared();
    std::shared_ptr<DatabaseWriter> database = m_services.database ? m_services.database : ZorvelDatabase::writer();
    auto tree = std::make_unique<WorkspaceTree>(space.id, space.roots, watcher, index, database, m_services.bookmarks);
    // The callback changes the store, not the tree; here a tree's roots change only through a
    // rootsChanged event. It copies the space id and guards the store pointer, so it needs neither
    // this list nor a living store.
    auto removal = std::make_shared<RootRemovalPlugin>(
        &tree->fileTree(), [store = QPointer<WorkspaceStore>(&m_store), id = space.id](const QString &rootPath) {
            if (store)
                store->removeRootFromSpace(QUrl::fromLocalFile(rootPath), id);
        });
    tree->treeContext().install(removal);
    // Runs before the tree joins m_trees, so tree() does not find it yet.
    if (m_configureTree)
        m_configureTree(*tree);
    return tree;
}

void WorkspaceList::handleSpaceChange(const SpaceChange &change)
{
    switch (change.kind) {
    case SpaceChange::Kind::added: {
        auto tree = makeTree(change.space);
        // Clamped to the valid range: with three trees, index -1 inserts at 0 and index 7 appends
        // at 3.
        const size_t position = std::min(size_t(std::max(change.index, 0)), m_trees.size());
        m_trees.insert(m_trees.begin() + qsizetype(position), std::move(tree));
        emit treesChanged();
        break;
    }
    case SpaceChange::Kind::removed: {
        const qsizetype index = indexOf(change.id);
        if (index >= 0) {
            // Taken out of the vector first, so lookups no longer find it during teardown. The
            // object lives until the end of this block, so directly connected slots of
            // treesChanged() run before it is destroyed.
            std::unique_ptr<WorkspaceTree> removed = std::move(m_trees[size_t(index)]);
            m_trees.erase(m_trees.begin() + index);
            removed->teardown();
            emit treesChanged();
        }
        // When the last tree goes, the old id stays and activeIDChanged() is not emitted.
        if (indexOf(m_activeID) < 0 && !m_trees.empty())
            setActiveID(m_trees.front()->id());
        break;
    }
    case SpaceChange::Kind::rootsChanged:
        if (WorkspaceTree *target = tree(change.id))
            target->handleRootsChange(change.roots);
        break;
    case SpaceChange::Kind::reordered: {
        // Ids absent from the event sort last, and the stable sort keeps their mutual order: trees
        // A, X, B, Y with ids B, A become B, A, X, Y.
        const auto position = [&](const QUuid &id) {
            const qsizetype found = change.ids.indexOf(id);
            return found < 0 ? change.ids.size() : found;
        };
        std::stable_sort(m_trees.begin(), m_trees.end(),
                         [&](const auto &a, const auto &b) { return position(a->id()) < position(b->id()); });
        emit treesChanged();
        break;
    }
    }
}

} // namespace Zorvel
