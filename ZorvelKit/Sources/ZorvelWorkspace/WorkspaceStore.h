#pragma once

#include "ZorvelWorkspace/Space.h"

#include "ZorvelKitCore/Broadcast.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QObject>
#include <memory>

namespace Zorvel {

class BookmarkStore;

// The user's workspaces: the one source of truth while the program runs, kept in
// step with zorvel_spaces and zorvel_roots. Every mutation changes `spaces` first,
// then writes its transaction, then broadcasts its SpaceChange. GUI thread only.
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    // Loads the workspaces; on a database without any, creates the first one over
    // the fallback roots. `bookmarks` none: BookmarkStore::shared().
    WorkspaceStore(std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
                   const QList<QUrl> &fallbackRoots, QObject *parent = nullptr);

    const QList<Space> &spaces() const { return m_spaces; }
    Broadcast<SpaceChange> &changes() { return m_changes; }
    std::optional<Space> space(const QUuid &id) const;

    void addSpace(const QUuid &id, const QString &name, const QString &icon, const QList<QUrl> &roots);
    // Does nothing while only one workspace is left.
    void removeSpace(const QUuid &id);
    void renameSpace(const QUuid &id, const QString &name);
    void setIcon(const QUuid &id, const QString &icon);
    void reorderSpaces(const QList<QUuid> &ids);
    void addRootToSpace(const QUrl &url, const QUuid &id);
    void removeRootFromSpace(const QUrl &url, const QUuid &id);

    // The canonical folder path as a directory file URL; other URLs unchanged.
    static QUrl rootNormalForm(const QUrl &url);

signals:
    void spacesChanged();

private:
    enum class Column { name, icon };

    void setSpaces(QList<Space> spaces);
    int indexOf(const QUuid &id) const;
    RootRef makeRoot(const QUrl &url);
    static QList<Space> loadSpaces(DatabaseConnection &db);
    bool persistSpaces();
    bool persistRoots(const Space &space);
    void setSpaceText(const QUuid &id, Column column, const QString &value);
    void updateSpace(const QUuid &id, Column column, const QString &value);
    void followMovedRoots();

    QList<Space> m_spaces;
    Broadcast<SpaceChange> m_changes;
    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkStore &m_bookmarks;
};

} // namespace Zorvel
