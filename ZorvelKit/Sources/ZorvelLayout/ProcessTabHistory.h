#pragma once

#include "ZorvelLayout/ProcessTabStore.h"

#include "Panorel/Public/TabStore.h"

#include <QHash>
#include <QList>
#include <QUrl>

namespace Zorvel {

// The durable per-tab navigation history: the engine's history store kept in
// zorvel_layout_tab_history, with the cursor as the current entry's position in the
// tab's row, and a read cache per tab. One serves every engine tab store.
class ProcessTabStore::History final : public Panorel::TabHistoryStore {
public:
    static constexpr qsizetype maximumEntries = 50;

    struct Cached {
        QList<TabHistoryRecord> rows; // ascending by position
        QList<QUrl> addresses;        // the rows' URLs; texts that do not parse are skipped
        std::optional<std::int64_t> cursorPosition;
    };

    explicit History(std::shared_ptr<DatabaseWriter> database);

    bool isDurable() const override { return true; }
    QList<QUrl> entries(const Panorel::TabID &tab) const override;
    qsizetype cursor(const Panorel::TabID &tab) const override;
    void replace(const QList<QUrl> &entries, qsizetype cursor, const Panorel::TabID &tab) override;
    void seedIfEmpty(const QList<QUrl> &entries, qsizetype cursor, const Panorel::TabID &tab) override;
    void push(const QUrl &url, const Panorel::TabID &tab) override;
    void setCursor(qsizetype cursor, const Panorel::TabID &tab) override;
    void removeEntry(qsizetype index, const Panorel::TabID &tab) override;
    QSet<Panorel::TabID> rewrite(const Panorel::ResourceScope &scope, const QString &newPath) override;
    QSet<Panorel::TabID> purge(const Panorel::ResourceScope &scope) override;

    // The same as rewrite() and purge() without the existence probe.
    QSet<Panorel::TabID> rewriteEntries(const Panorel::ResourceScope &scope, const QString &newPath);
    QSet<Panorel::TabID> purgeEntries(const Panorel::ResourceScope &scope);

    // Drops a tab's cached value; the next use reads it again.
    void forget(const Panorel::TabID &tab) { m_memo.remove(tab); }
    const Cached &cached(const Panorel::TabID &tab) const;

    // Replaces the tab's whole history inside the caller's transaction: positions
    // become the indexes, the cursor is clamped into range (NULL for no entries).
    static void writeStack(const QList<QUrl> &entries, qsizetype cursor, const QString &tabId,
                           DatabaseConnection &db);
    // The cursor index of a cached history: -1 without a cursor, else the rank of the
    // first entry at or after the cursor position.
    static qsizetype cursorIndex(const Cached &cached);

private:
    static void writeCursor(std::optional<std::int64_t> position, const QString &tabId, DatabaseConnection &db);
    QSet<Panorel::TabID> invalidate(const QStringList &tabIds);
    bool holdsAny(const ProcessTabStore::Fragment &condition) const;

    std::shared_ptr<DatabaseWriter> m_database;
    mutable QHash<Panorel::TabID, Cached> m_memo;
};

} // namespace Zorvel
