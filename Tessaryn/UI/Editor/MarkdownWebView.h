#pragma once

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWebEngineLoadingInfo;
class QWidget;

namespace Panorel {
class PanorelLeafCacheHandle;
}

namespace Tessaryn {

// Serves the web view of the latest build: logs its loads, tells the page's life how to
// load the page again when its process ended, and closes the editor's overlays whenever a
// window overlay is shown. Lives as the web view's child; a new build replaces it.
class MarkdownWebViewCoordinator : public QObject {
    Q_OBJECT
public:
    MarkdownWebViewCoordinator(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context);

    Markloom::MarkloomWebView *webView() const { return m_webView; }
    Markloom::WebViewContext *webViewContext() const { return m_webViewContext; }

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);
    // Loads the page again with the context's configuration of now.
    static void restart(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context);

    QPointer<Markloom::MarkloomWebView> m_webView;
    QPointer<Markloom::WebViewContext> m_webViewContext;
};

// Shows one tab's editor web view in its pane: on each build it puts back the web
// view the area's per-tab cache keeps for the tab (page and editing state intact),
// or asks the context's provider for a new one and caches it under the tab's UUID.
// Without a tab key that is a UUID, or outside an area (no cache), every build makes
// a new web view and caches nothing. Without a provider it shows an empty widget.
class MarkdownWebView {
public:
    using Coordinator = MarkdownWebViewCoordinator;

    // `tabKey`: the text form of the tab's UUID; `leafCache`: the area's cache, none
    // outside an area.
    MarkdownWebView(Markloom::WebViewContext *context, std::optional<QString> tabKey, Panorel::PanorelLeafCacheHandle *leafCache);

    // The widget of this build: the tab's web view (cached, or newly provided), or an
    // empty widget. The caller places it.
    QWidget *makeWidget() const;

    // The coordinator currently serving a web view.
    static Coordinator *coordinator(const Markloom::MarkloomWebView *webView);

private:
    Markloom::MarkloomWebView *reuseCachedWebView(Markloom::MarkloomWebView *webView) const;
    Markloom::MarkloomWebView *providedWebView() const;
    static void coordinate(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context);

    QPointer<Markloom::WebViewContext> m_context;
    std::optional<QString> m_tabKey;
    Panorel::PanorelLeafCacheHandle *m_leafCache;
};

} // namespace Tessaryn
