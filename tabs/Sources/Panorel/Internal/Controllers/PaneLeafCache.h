#pragma once

#include "Panorel/Public/PanorelLeafCacheHandle.h"

#include <QHash>
#include <QPointer>

namespace Panorel {

// Keeps one content view per tab so an expensive view (the editor's web view) survives
// being re-hosted when panes are laid out again. The cache owns its views: an evicted
// view, and every view still held when the cache goes, is detached and deleted.
class PaneLeafCache final : public PanorelLeafCacheHandle
{
public:
    PaneLeafCache() = default;
    PaneLeafCache(const PaneLeafCache &) = delete;
    PaneLeafCache &operator=(const PaneLeafCache &) = delete;
    ~PaneLeafCache() override;

    QObject *leaf(const QUuid &tabId) const override;
    void registerLeaf(QObject *view, const QUuid &tabId) override;
    // Removes the id's view and detaches it; nothing when the id has no entry.
    void evict(const QUuid &tabId);

    qsizetype count() const { return m_leaves.size(); }

private:
    static void detach(QObject *view);

    QHash<QUuid, QPointer<QObject>> m_leaves;
};

} // namespace Panorel
