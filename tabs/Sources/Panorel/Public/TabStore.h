#pragma once

#include "Panorel/Public/ResourceScope.h"
#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/TabID.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

namespace Panorel {

// Per-tab navigation history kept for a controller. Calls come one at a time on the
// GUI thread; none reports an error.
class TabHistoryStore
{
public:
    virtual ~TabHistoryStore() = default;

    // True when the store keeps history by itself, so the stored tree carries none.
    virtual bool isDurable() const = 0;
    // The tab's entries, oldest first; empty when the store knows no history for it.
    virtual QList<QUrl> entries(const TabID &tab) const = 0;
    // The index of the current entry; -1 when there is none.
    virtual qsizetype cursor(const TabID &tab) const = 0;
    virtual void replace(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab) = 0;
    virtual void seedIfEmpty(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab) = 0;
    virtual void push(const QUrl &url, const TabID &tab) = 0;
    virtual void setCursor(qsizetype cursor, const TabID &tab) = 0;
    virtual void removeEntry(qsizetype index, const TabID &tab) = 0;
    // Answers the tabs whose history changed.
    virtual QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) = 0;
    virtual QSet<TabID> purge(const ResourceScope &scope) = 0;
};

// Where a controller mirrors every structural change at once. Identifier texts are the
// standard upper-case UUID texts. Calls come one at a time, in the order of the changes.
class TabStore
{
public:
    virtual ~TabStore() = default;

    // The same history store every time.
    virtual TabHistoryStore *history() = 0;
    virtual void insert(const ExternalTab &tab, const QString &paneId, qsizetype index) = 0;
    virtual void remove(const QList<TabID> &tabs) = 0;
    virtual void move(const TabID &tab, const QString &paneId, qsizetype index) = 0;
    virtual void update(const ExternalTab &tab) = 0;
    virtual void select(const std::optional<TabID> &tab, const QString &paneId) = 0;
    virtual void save(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId) = 0;
    virtual void replace(const QString &nodeId, const ExternalTreeNode &subtree,
                         const std::optional<QString> &focusedPaneId) = 0;
    virtual void focus(const std::optional<QString> &paneId) = 0;
    virtual void setDivider(const QString &splitId, double position) = 0;
    virtual QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) = 0;
    virtual QSet<TabID> purge(const ResourceScope &scope) = 0;
};

} // namespace Panorel
