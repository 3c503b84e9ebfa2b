/*
 * Provides the stores that work without any persistence: histories live in a hash owned by the
 * history store, which in turn is a member of the tab store. Calls about layout, selection and
 * focus are accepted and dropped, while removing, rewriting and purging reach the histories.
 * Everything is lost when the tab store is destroyed.
 */
#pragma once

#include "Panorel/Internal/Navigation/NavigationHistory.h"
#include "Panorel/Public/TabStore.h"

#include <QHash>

namespace Panorel {

// The default history store: one navigation history per tab, in memory only.
class InMemoryTabHistoryStore final : public TabHistoryStore
{
public:
    // Tells callers that the histories do not outlive this object.
    bool isDurable() const override { return false; }
    QList<QUrl> entries(const TabID &tab) const override;
    qsizetype cursor(const TabID &tab) const override;
    void replace(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab) override;
    void seedIfEmpty(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab) override;
    void push(const QUrl &url, const TabID &tab) override;
    void setCursor(qsizetype cursor, const TabID &tab) override;
    void removeEntry(qsizetype index, const TabID &tab) override;
    QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) override;
    QSet<TabID> purge(const ResourceScope &scope) override;

    // Drops the tab's history.
    void forget(const TabID &tab);

    // A view of the live hash, not a copy: later edits show through it, and iterators into it must
    // not be kept across them.
    const QHash<TabID, NavigationHistory> &stacks() const { return m_stacks; }

private:
    // A tab gets its entry on the first push, replace or seeding and loses it in forget. Purging
    // may leave an empty history behind, so having a key does not mean having entries.
    QHash<TabID, NavigationHistory> m_stacks;
};

// The default tab store: keeps no layout, only the histories of its history store.
class InMemoryTabStore final : public TabStore
{
public:
    // The store keeps ownership, so the pointer must not be deleted and is valid only as long as
    // the store.
    TabHistoryStore *history() override { return &m_stacks; }
    InMemoryTabHistoryStore &stacks() { return m_stacks; }

    // The empty overrides satisfy the interface; nothing passed to them can be read back later.
    void insert(const ExternalTab &, const QString &, qsizetype) override {}
    void remove(const QList<TabID> &tabs) override;
    void move(const TabID &, const QString &, qsizetype) override {}
    void update(const ExternalTab &) override {}
    void select(const std::optional<TabID> &, const QString &) override {}
    void save(const ExternalTreeNode &, const std::optional<QString> &) override {}
    void replace(const QString &, const ExternalTreeNode &, const std::optional<QString> &) override {}
    void focus(const std::optional<QString> &) override {}
    void setDivider(const QString &, double) override {}
    QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) override;
    QSet<TabID> purge(const ResourceScope &scope) override;

private:
    InMemoryTabHistoryStore m_stacks;
};

} // namespace Panorel
