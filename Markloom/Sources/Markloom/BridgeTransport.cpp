/*
 * Passes what the page posts through PageValues::restored, then emits it to the listeners of
 * messageReceived.
 */
#include "Markloom/BridgeTransport.h"

#include "Markloom/PageValues.h"

namespace Markloom {

BridgeTransport::BridgeTransport(QObject *parent)
    : QObject(parent)
{
}

void BridgeTransport::postMessage(const QVariantMap &message)
{
    emit messageReceived(PageValues::restored(message));
}

} // namespace Markloom
