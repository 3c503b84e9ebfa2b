#pragma once

#include <QObject>
#include <QUuid>

namespace Panorel {

// The per-area cache of per-tab content views, keyed by the UUID of a tab's TabID.
// Content views look their tab's view up and register a new one when none fits.
class PanorelLeafCacheHandle
{
public:
    virtual ~PanorelLeafCacheHandle() = default;
    virtual QObject *leaf(const QUuid &tabId) const = 0;
    // Keeps the first view registered for an id; later ones are not stored.
    virtual void registerLeaf(QObject *view, const QUuid &tabId) = 0;
};

} // namespace Panorel
