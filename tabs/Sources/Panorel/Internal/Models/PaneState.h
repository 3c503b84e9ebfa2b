#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace Panorel {

// One pane: an ordered row of tabs, pinned tabs first, and at most one selected tab.
// Equal panes have equal ids. GUI thread only.
class PaneState final : public QObject
{
    Q_OBJECT

public:
    // With no selection given, the pane selects its first tab (none when it has no tabs).
    // A given selection is stored unchecked.
    explicit PaneState(const PaneID &id = PaneID(), const QList<TabItem> &tabs = {},
                       const std::optional<QUuid> &selectedTabId = std::nullopt);

    PaneID id() const { return m_id; }

    const QList<TabItem> &tabs() const { return m_tabs; }
    // Stores silently when the ids and their order are unchanged.
    void setTabs(const QList<TabItem> &tabs);

    std::optional<QUuid> selectedTabId() const { return m_selectedTabId; }
    void setSelectedTabId(const std::optional<QUuid> &id);

    // The first tab whose id is the selection; none without one.
    std::optional<TabItem> selectedTab() const;
    // The index of the first tab with this id, or -1.
    qsizetype indexOfTab(const QUuid &id) const;

    // Inserts at the index clamped to 0…count, keeping pinned tabs in front.
    void insertTab(const TabItem &tab, qsizetype index, bool select);
    // Appends: a pinned tab at the end of the pinned run, an unpinned one at the end.
    void addTab(const TabItem &tab, bool select);
    // Removes the first tab with this id. When it was selected, its right neighbour (or the
    // new last tab) is selected and onAutoSelect is called with that tab's id.
    std::optional<TabItem> removeTab(const QUuid &id,
                                     const std::function<void(const QUuid &)> &onAutoSelect = nullptr);
    // Moves the tab at `from` to the gap `to` (counted before the move), keeping pinned tabs in front.
    void moveTab(qsizetype from, qsizetype to);
    // Selects the tab when the pane holds it.
    void selectTab(const QUuid &id);
    // Changes one tab record in place; always an observed change of the tab list.
    void modifyTab(qsizetype index, const std::function<void(TabItem &)> &change);

    qsizetype pinnedCount() const;

Q_SIGNALS:
    void tabsChanged();
    void selectedTabIdChanged();

private:
    const PaneID m_id;
    QList<TabItem> m_tabs;
    std::optional<QUuid> m_selectedTabId;
};

} // namespace Panorel
