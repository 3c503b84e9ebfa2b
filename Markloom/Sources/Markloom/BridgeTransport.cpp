#include "Markloom/BridgeTransport.h"

namespace Markloom {

BridgeTransport::BridgeTransport(QObject *parent)
    : QObject(parent)
{
}

void BridgeTransport::postMessage(const QVariantMap &message)
{
    emit messageReceived(message);
}

} // namespace Markloom
