/*
 * Keeps a palette's query and selected row and announces their changes, while subclasses supply
 * the result count and the search.
 */
#include "Core/Overlays/SelectableResultList.h"

#include "Core/FilePicker/FileResultRoles.h"

namespace Tessaryn {

void SelectableResultList::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    // Comes before the search, since one that finishes at once resets the rows and must find the
    // selection already at 0.
    setSelectedIndex(0);
    recompute();
}

void SelectableResultList::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    const int previous = m_selectedIndex;
    m_selectedIndex = index;
    // Either row may lie outside the current rows after the results shrink.
    for (int row : {previous, index}) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(this->index(row), this->index(row), {FileResultRoles::isSelected});
    }
    emit selectedIndexChanged(index);
}

void SelectableResultList::moveUp()
{
    if (m_selectedIndex > 0)
        setSelectedIndex(m_selectedIndex - 1);
}

void SelectableResultList::moveDown()
{
    // With no rows the limit is -1, so nothing moves.
    if (m_selectedIndex < rowCount() - 1)
        setSelectedIndex(m_selectedIndex + 1);
}

int SelectableResultList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::min(resultCount(), maximumRows);
}

} // namespace Tessaryn
