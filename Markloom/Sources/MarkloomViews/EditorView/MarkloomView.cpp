/*
 * Builds a web view from a stored configuration and connects it in a fixed order: the bridge's
 * transport, the caller's configuration callback, the script host, the page load and last the
 * creation callback. Without a context the view is still made and loaded, but has no bridge.
 */
#include "MarkloomViews/EditorView/MarkloomView.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/WebEngineScriptHost.h"

namespace Markloom {

MarkloomView::MarkloomView(WebViewContext *context, MarkloomWebViewConfiguration::Configuration config)
    : m_context(context)
    , m_config(std::move(config))
{
}

MarkloomView MarkloomView::onCreated(OnCreated callback) const
{
    MarkloomView copy = *this;
    copy.m_onCreated = std::move(callback);
    return copy;
}

MarkloomWebView *MarkloomView::makeWidget(QWidget *parent) const
{
    WebViewBridge *bridge = m_context ? m_context->bridge() : nullptr;
    // The caller's callback runs once the bridge listens, so it sees a page whose
    // message handler is registered.
    MarkloomWebViewConfiguration::Configuration withoutCallback = m_config;
    withoutCallback.configureWebView = nullptr;
    auto *view = new MarkloomWebView(withoutCallback, parent);
    if (bridge)
        bridge->configureController(view->transport());
    if (m_config.configureWebView)
        m_config.configureWebView(view->editorPage());
    if (bridge)
        bridge->setScriptHost(WebEngineScriptHost::of(view));
    view->loadEditorPage();
    // The bridge passed on is null when the context was never given or has since been destroyed.
    if (m_onCreated)
        m_onCreated(view, bridge);
    return view;
}

} // namespace Markloom
