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
    // A tab was added at index of the pane (never with history); select follows at once.
    virtual void insert(const ExternalTab &tab, const QString &paneId, qsizetype index) = 0;
    // Tabs were closed: one tab, or every tab of a closed pane (possibly none).
    virtual void remove(const QList<TabID> &tabs) = 0;
    // A tab moved within or between panes, or a pin change moved it; index after the move.
    virtual void move(const TabID &tab, const QString &paneId, qsizetype index) = 0;
    // A tab's title, address, kind or pin state changed (never with history).
    virtual void update(const ExternalTab &tab) = 0;
    // A pane's selection changed; none when the pane has no selection.
    virtual void select(const std::optional<TabID> &tab, const QString &paneId) = 0;
    // The whole layout is replaced by this tree.
    virtual void save(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId) = 0;
    // The stored node with nodeId is replaced in place: a split pane by its new split, or a
    // collapsed split by its surviving child.
    virtual void replace(const QString &nodeId, const ExternalTreeNode &subtree,
                         const std::optional<QString> &focusedPaneId) = 0;
    virtual void focus(const std::optional<QString> &paneId) = 0;
    // A divider drag settled at position (the first child's share, 0…1).
    virtual void setDivider(const QString &splitId, double position) = 0;
    // A file or folder moved: stored addresses and history entries inside the scope now
    // point below newPath. Answers the tabs whose history changed.
    virtual QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) = 0;
    // A file or folder was deleted: history entries inside the scope go, except each tab's
    // current entry. Answers the tabs whose history changed.
    virtual QSet<TabID> purge(const ResourceScope &scope) = 0;
};

} // namespace Panorel
