/*
 * Builds a page on the shared profile with its transport as a child, prepared before anything can
 * load.
 */
#include "MarkloomViews/MarkloomWebPage.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/EditorProfile.h"

namespace Markloom {

MarkloomWebPage::MarkloomWebPage(QObject *parent)
    : QWebEnginePage(EditorProfile::shared(), parent)
    , m_transport(new BridgeTransport(this))
{
    EditorProfile::preparePage(this, m_transport);
}

void MarkloomWebPage::removeAllScriptMessageHandlers()
{
    // Null receiver and method match every connection to this one signal; the transport stays
    // usable for new listeners.
    disconnect(m_transport, &BridgeTransport::messageReceived, nullptr, nullptr);
}

} // namespace Markloom
