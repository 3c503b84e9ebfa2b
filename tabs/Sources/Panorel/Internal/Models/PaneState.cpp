/*
 * Keeps a pane's tab list and its selection in step. Insertions and moves push the target index to
 * the right side of the boundary between pinned and unpinned tabs, which is counted afresh from
 * the tabs each time. List changes are signalled before the selection follows, so a slot on
 * tabsChanged can still see the old selection.
 */
#include "Panorel/Internal/Models/PaneState.h"

#include <algorithm>

namespace Panorel {

PaneState::PaneState(const PaneID &id, const QList<TabItem> &tabs, const std::optional<QUuid> &selectedTabId)
    : m_id(id), m_tabs(tabs), m_selectedTabId(selectedTabId)
{
    // A given selection is kept even if no tab has that id; selectedTab() then answers none.
    if (!m_selectedTabId && !m_tabs.isEmpty())
        m_selectedTabId = m_tabs.first().id;
}

void PaneState::setTabs(const QList<TabItem> &tabs)
{
    const bool same = tabs == m_tabs; // compares ids only
    // Stored even when the ids match, so other changed fields of the tabs still arrive, but
    // without a signal.
    m_tabs = tabs;
    if (!same)
        Q_EMIT tabsChanged();
}

void PaneState::setSelectedTabId(const std::optional<QUuid> &id)
{
    if (id == m_selectedTabId)
        return;
    m_selectedTabId = id;
    Q_EMIT selectedTabIdChanged();
}

std::optional<TabItem> PaneState::selectedTab() const
{
    if (!m_selectedTabId)
        return std::nullopt;
    const qsizetype index = indexOfTab(*m_selectedTabId);
    if (index < 0)
        return std::nullopt;
    return m_tabs.at(index);
}

qsizetype PaneState::indexOfTab(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).id == id)
            return i;
    }
    return -1;
}

qsizetype PaneState::pinnedCount() const
{
    return std::count_if(m_tabs.cbegin(), m_tabs.cend(), [](const TabItem &tab) { return tab.isPinned; });
}

void PaneState::insertTab(const TabItem &tab, qsizetype index, bool select)
{
    const qsizetype pinned = pinnedCount();
    index = std::clamp<qsizetype>(index, 0, m_tabs.size());
    // With 2 pinned tabs among 5, an unpinned tab asked for at 0 lands at 2, and a pinned one
    // asked for at 4 also lands at 2.
    index = tab.isPinned ? std::min(index, pinned) : std::max(index, pinned);
    m_tabs.insert(index, tab);
    Q_EMIT tabsChanged();
    if (select)
        setSelectedTabId(tab.id);
}

void PaneState::addTab(const TabItem &tab, bool select)
{
    insertTab(tab, tab.isPinned ? pinnedCount() : m_tabs.size(), select);
}

std::optional<TabItem> PaneState::removeTab(const QUuid &id, const std::function<void(const QUuid &)> &onAutoSelect)
{
    const qsizetype index = indexOfTab(id);
    if (index < 0)
        return std::nullopt;
    const TabItem removed = m_tabs.takeAt(index);
    // Here the selection may still name the removed tab, so selectedTab() answers none until the
    // lines below run.
    Q_EMIT tabsChanged();
    if (m_selectedTabId == id) {
        if (m_tabs.isEmpty()) {
            setSelectedTabId(std::nullopt);
        } else {
            // After the removal the right neighbour sits at the same index. Removing index 2 of 3
            // tabs leaves 2, so min(2, 1) picks the new last tab.
            const QUuid next = m_tabs.at(std::min(index, m_tabs.size() - 1)).id;
            setSelectedTabId(next);
            if (onAutoSelect)
                onAutoSelect(next);
        }
    }
    return removed;
}

void PaneState::moveTab(qsizetype from, qsizetype to)
{
    const qsizetype count = m_tabs.size();
    // The gaps from and from + 1 are the two edges of the tab itself, so neither would move it.
    if (from < 0 || from >= count || to < 0 || to > count || to == from || to == from + 1)
        return;
    const TabItem tab = m_tabs.takeAt(from);
    Q_EMIT tabsChanged();
    // Taking the tab out shifts later gaps down by one: from 0 to gap 3 inserts at 2.
    qsizetype target = from < to ? to - 1 : to;
    // Counted while the moving tab is out of the list, so a pinned tab can go no further than the
    // end of the other pinned ones.
    const qsizetype pinned = pinnedCount();
    target = tab.isPinned ? std::min(target, pinned) : std::max(target, pinned);
    target = std::clamp<qsizetype>(target, 0, m_tabs.size());
    m_tabs.insert(target, tab);
    Q_EMIT tabsChanged();
}

void PaneState::selectTab(const QUuid &id)
{
    if (indexOfTab(id) >= 0)
        setSelectedTabId(id);
}

void PaneState::modifyTab(qsizetype index, const std::function<void(TabItem &)> &change)
{
    if (index < 0 || index >= m_tabs.size())
        qFatal("PaneState::modifyTab: index %lld outside the pane's %lld tabs", static_cast<long long>(index),
               static_cast<long long>(m_tabs.size()));
    change(m_tabs[index]);
    Q_EMIT tabsChanged();
}

} // namespace Panorel
