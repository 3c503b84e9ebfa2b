/*
 * Runs a plugin's install and uninstall hooks and keeps its page registrations in two lists, from
 * which teardown undoes them.
 */
#include "Markloom/BasePlugin.h"

namespace Markloom {

BasePlugin::BasePlugin(QObject *parent)
    : QObject(parent)
{
}

BasePlugin::~BasePlugin() = default;

void BasePlugin::install(WebViewBridge *bridge)
{
    // Set before the hooks run, because onJSEvent and onJSHandler silently register nothing while
    // m_bridge is null.
    m_bridge = bridge;
    onInstall(bridge);
    registerJSEventSubscriptions();
    registerJSHandlers();
}

void BasePlugin::uninstall()
{
    onUninstall();
    // Null once the bridge has been destroyed; the lists are then just cleared.
    if (WebViewBridge *bridge = m_bridge) {
        for (const EventSubscription &subscription : std::as_const(m_jsEventSubscriptions))
            bridge->unsubscribe(subscription);
        for (const EventSubscription &subscription : std::as_const(m_jsHandlerSubscriptions))
            bridge->unhandle(subscription);
    }
    m_jsEventSubscriptions.clear();
    m_jsHandlerSubscriptions.clear();
}

void BasePlugin::onInstall(WebViewBridge *) {}
void BasePlugin::onUninstall() {}
void BasePlugin::registerJSEventSubscriptions() {}
void BasePlugin::registerJSHandlers() {}

} // namespace Markloom
