#pragma once

#include "Markloom/BridgeMessage.h"
#include "Markloom/EventBroadcaster.h"
#include "Markloom/WebViewBridge.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace Markloom {

// What the editor context knows of a plugin: it can be attached to an editor's page
// bridge and detached again.
class BridgePlugin {
public:
    virtual ~BridgePlugin() = default;
    virtual void install(WebViewBridge *bridge) = 0;
    virtual void uninstall() = 0;
};

// The base of every editor plugin. Subclasses register what they want from the page
// in the hooks, through onJSEvent/onJSHandler, which remember every registration so
// that uninstall() removes them all.
//
// install(): bridge set, then onInstall(), registerJSEventSubscriptions(),
// registerJSHandlers(). uninstall(): onUninstall() while everything is still
// registered, then every registration removed. The bridge is held weakly.
class BasePlugin : public QObject, public BridgePlugin {
    Q_OBJECT
public:
    explicit BasePlugin(QObject *parent = nullptr);
    ~BasePlugin() override;

    virtual WebViewBridge *bridge() const { return m_bridge; }
    void install(WebViewBridge *bridge) override;
    void uninstall() override;

protected:
    virtual void onInstall(WebViewBridge *bridge);
    virtual void onUninstall();
    virtual void registerJSEventSubscriptions();
    virtual void registerJSHandlers();

    // Subscribes to page events of T on the bridge; the handler is skipped once this
    // plugin is gone. Nothing happens before install.
    template <BridgeMessage T>
    void onJSEvent(std::function<void(const T &)> handler);
    // Answers page requests of T; the handler is registered as it is.
    template <BridgeMessage T>
    void onJSHandler(std::function<void(const T &, WebViewBridge::Reply)> handler);

    // For tests and diagnostics: the registrations made so far.
    qsizetype eventSubscriptionCount() const { return m_jsEventSubscriptions.size(); }
    qsizetype handlerSubscriptionCount() const { return m_jsHandlerSubscriptions.size(); }

private:
    QPointer<WebViewBridge> m_bridge;
    QList<EventSubscription> m_jsEventSubscriptions;
    QList<EventSubscription> m_jsHandlerSubscriptions;
};

template <BridgeMessage T>
void BasePlugin::onJSEvent(std::function<void(const T &)> handler)
{
    WebViewBridge *bridge = m_bridge;
    if (!bridge)
        return;
    QPointer<BasePlugin> self(this);
    m_jsEventSubscriptions.append(bridge->subscribe<T>([self, handler = std::move(handler)](const T &message) {
        if (self)
            handler(message);
    }));
}

template <BridgeMessage T>
void BasePlugin::onJSHandler(std::function<void(const T &, WebViewBridge::Reply)> handler)
{
    WebViewBridge *bridge = m_bridge;
    if (!bridge)
        return;
    m_jsHandlerSubscriptions.append(bridge->handle<T>(std::move(handler)));
}

} // namespace Markloom
