#include "Panorel/Internal/Controllers/PaneLeafCache.h"

namespace Panorel {

PaneLeafCache::~PaneLeafCache()
{
    for (const QPointer<QObject> &view : std::as_const(m_leaves))
        detach(view);
}

QObject *PaneLeafCache::leaf(const QUuid &tabId) const
{
    return m_leaves.value(tabId);
}

void PaneLeafCache::registerLeaf(QObject *view, const QUuid &tabId)
{
    const auto it = m_leaves.constFind(tabId);
    if (it != m_leaves.constEnd() && !it->isNull())
        return;
    m_leaves.insert(tabId, view);
}

void PaneLeafCache::evict(const QUuid &tabId)
{
    const auto it = m_leaves.find(tabId);
    if (it == m_leaves.end())
        return;
    QPointer<QObject> view = *it;
    m_leaves.erase(it);
    detach(view);
}

void PaneLeafCache::detach(QObject *view)
{
    // Deleting a view takes it out of its parent; deferred so a view that is handling
    // an event of its own is not destroyed under it.
    if (view)
        view->deleteLater();
}

} // namespace Panorel
