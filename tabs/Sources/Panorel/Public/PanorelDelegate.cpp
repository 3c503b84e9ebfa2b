#include "Panorel/Public/PanorelDelegate.h"

#include "Panorel/Public/PanorelController.h"

namespace Panorel {

PanorelDelegate::~PanorelDelegate()
{
    // Each controller drops its pointer before this object's memory goes away.
    const QList<PanorelController *> holders = std::exchange(m_holders, {});
    for (PanorelController *controller : holders)
        controller->forgetDelegate(this);
}

} // namespace Panorel
