#pragma once

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebViewConfiguration.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace Markloom {

class MarkloomWebView;
class WebViewBridge;

// A ready-made editor for a widget layout: a small value that, when realised, makes a
// configured MarkloomWebView connected to the given context's bridge and starts
// loading the editor page. Later changes to the value do not touch a realised view.
// The view's own context link is left empty: page events still reach the context's
// plugins through the bridge, but focus, window, menu and drop reports do not.
class MarkloomView {
public:
    using OnCreated = std::function<void(MarkloomWebView *, WebViewBridge *)>;

    MarkloomView(WebViewContext *context, MarkloomWebViewConfiguration::Configuration config);

    // A copy with the creation callback replaced.
    MarkloomView onCreated(OnCreated callback) const;

    // Makes the web view (owned by parent).
    MarkloomWebView *makeWidget(QWidget *parent = nullptr) const;

    WebViewContext *context() const { return m_context; }
    const MarkloomWebViewConfiguration::Configuration &config() const { return m_config; }

private:
    QPointer<WebViewContext> m_context;
    MarkloomWebViewConfiguration::Configuration m_config;
    OnCreated m_onCreated;
};

} // namespace Markloom
