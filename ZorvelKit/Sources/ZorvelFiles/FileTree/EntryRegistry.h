#pragma once

#include "ZorvelFiles/FileTree/EntryID.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Zorvel {

// Hands out EntryIDs for keys (canonical paths, or sentinel keys that never
// begin with "/") and keeps both directions in step. Ids only ever grow and are
// never reused, so an id once seen can never name another entry later.
// Renames and moves re-key an entry so that it keeps its id.
class EntryRegistry {
public:
    // The key's id, registering the key under the next id when it is new.
    EntryID id(const QString &key);
    std::optional<EntryID> existingID(const QString &key) const;
    std::optional<QString> path(EntryID id) const;
    qsizetype count() const { return m_byPath.size(); }
    std::int64_t nextID() const { return m_nextID; }

    // Re-keys `oldKey` (and with `subtree` every key below it) to `newKey`,
    // keeping the ids. Does nothing when `oldKey` is not registered.
    void move(const QString &oldKey, const QString &newKey, bool subtree);
    // Forgets the given keys and, with `subtree`, every key below any of them.
    void remove(const QStringList &paths, bool subtree);
    // Makes room for `additional` new keys ahead of a bulk registration.
    void reserve(qsizetype additional);

private:
    void rekey(EntryID id, const QString &oldKey, const QString &newKey);
    void store(EntryID id, const QString &newKey);
    void forget(EntryID id);

    std::int64_t m_nextID = 0;
    QHash<QString, EntryID> m_byPath;
    // Ids are dense and never reused, so the reverse map is an array indexed by
    // the raw id; a null string marks an id without a key.
    QList<QString> m_byID;
};

} // namespace Zorvel
