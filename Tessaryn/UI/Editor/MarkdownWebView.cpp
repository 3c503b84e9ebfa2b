/*
 * Provides the web view for a tab: the one cached under the tab's id if there is one, else a new
 * one from the context's provider, else an empty widget. Each web view handed out carries one
 * coordinator as a direct child, which logs navigation, supplies the page's restart and dismisses
 * overlays when an editor overlay appears. A reused view is moved to the current context before it
 * is returned.
 */
#include "UI/Editor/MarkdownWebView.h"

#include "Core/Models/AppNotifications.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/WebEngineScriptHost.h"
#include "Panorel/Public/PanorelLeafCacheHandle.h"
#include "Platform/AppIdentity.h"
#include "Platform/Log.h"

#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace Tessaryn {
namespace {

const Platform::Logger &webViewLog()
{
    // Built on first use and shared by all later calls.
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), QStringLiteral("webview"));
    return log;
}

} // namespace

MarkdownWebViewCoordinator::MarkdownWebViewCoordinator(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context)
    : QObject(webView)
    , m_webView(webView)
    , m_webViewContext(context)
{
    QWebEnginePage *page = webView->page();
    connect(page, &QWebEnginePage::loadingChanged, this, &MarkdownWebViewCoordinator::loadingChanged);
    // The page's life loads the page again when it ended, by this restart.
    Markloom::WebEngineScriptHost::of(webView)->life().setRestart([view = QPointer<Markloom::MarkloomWebView>(webView),
                                                                   context = QPointer<Markloom::WebViewContext>(context)] {
        // The page's life keeps this function, so it captures guarded pointers and not the
        // coordinator, which a later build may have replaced. Either pointer can be null by the
        // time it runs.
        restart(view, context);
    });
    // The notifications object is shared by the application. Passing this as the receiver ends the
    // connection when the coordinator is deleted, so a replaced one no longer reacts.
    connect(&AppNotifications::shared(), &AppNotifications::editorOverlayDidShow, this, [this] {
        if (m_webViewContext)
            m_webViewContext->dismissOverlays();
    });
}

void MarkdownWebViewCoordinator::loadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        webViewLog().error(QStringLiteral("WebView didFinish navigation"));
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        webViewLog().error(QStringLiteral("WebView navigation failed: %1").arg(info.errorString()));
        break;
    default:
        break;
    }
}

void MarkdownWebViewCoordinator::restart(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context)
{
    webViewLog().error(QStringLiteral("WebView content process terminated, reloading..."));
    if (!webView)
        return;
    // The reloaded page starts with the context's configuration as it is now (an
    // adopted spare was loaded with an empty one).
    if (context) {
        QWebEngineScriptCollection &scripts = webView->page()->scripts();
        // Cleared first, or the old scripts would run beside the new ones with an outdated
        // configuration. With the context gone, the page reloads with the scripts it has.
        scripts.clear();
        Markloom::MarkloomWebViewConfiguration::installUserScripts(
            scripts, QString::fromLatin1(Markloom::WebViewContext::messageHandlerName), context->webViewJSConfig());
    }
    webView->reload();
}

MarkdownWebView::MarkdownWebView(Markloom::WebViewContext *context, std::optional<QString> tabKey,
                                 Panorel::PanorelLeafCacheHandle *leafCache)
    : m_context(context)
    , m_tabKey(std::move(tabKey))
    , m_leafCache(leafCache)
{
}

MarkdownWebView::Coordinator *MarkdownWebView::coordinator(const Markloom::MarkloomWebView *webView)
{
    // Only direct children are searched, because the coordinator is created with the web view as
    // its parent. Null means no web view or no coordinator yet.
    return webView ? webView->findChild<Coordinator *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void MarkdownWebView::coordinate(Markloom::MarkloomWebView *webView, Markloom::WebViewContext *context)
{
    // One coordinator per web view: the newest build's.
    delete coordinator(webView);
    // The web view owns the new object as its parent, so the pointer need not be kept. The former
    // coordinator must be gone by now, or coordinator() could find the wrong one.
    new Coordinator(webView, context);
}

QWidget *MarkdownWebView::makeWidget() const
{
    // A key that is not a valid UUID gives a null id and is treated like a missing key: the view
    // is made without the cache.
    const QUuid tabId = m_tabKey ? QUuid::fromString(*m_tabKey) : QUuid();
    if (!tabId.isNull() && m_leafCache) {
        // The cast gives null both for an empty slot and for a leaf of another type; either way a
        // view is requested from the provider.
        if (auto *cached = qobject_cast<Markloom::MarkloomWebView *>(m_leafCache->leaf(tabId)))
            return reuseCachedWebView(cached);
        Markloom::MarkloomWebView *view = providedWebView();
        if (!view)
            return new QWidget;
        m_leafCache->registerLeaf(view, tabId); // an id holding another kind of view keeps it
        return view;
    }
    if (Markloom::MarkloomWebView *view = providedWebView())
        return view;
    // The caller receives a widget even without a context, provider or view. It has no parent yet.
    return new QWidget;
}

Markloom::MarkloomWebView *MarkdownWebView::providedWebView() const
{
    if (!m_context)
        return nullptr;
    // The local shared pointer keeps the provider alive for the duration of makeWebView().
    const std::shared_ptr<Markloom::WebViewProvider> provider = m_context->webViewProvider();
    if (!provider)
        return nullptr;
    Markloom::MarkloomWebView *view = provider->makeWebView(*m_context);
    if (view)
        coordinate(view, m_context);
    return view;
}

Markloom::MarkloomWebView *MarkdownWebView::reuseCachedWebView(Markloom::MarkloomWebView *webView) const
{
    if (m_context) {
        // The view may still carry handlers from its former context. They are removed before the
        // new bridge is attached, so page messages do not go to the old one.
        webView->editorPage()->removeAllScriptMessageHandlers();
        m_context->bridge()->configureController(webView->transport());
        m_context->bridge()->setScriptHost(Markloom::WebEngineScriptHost::of(webView));
    }
    // Runs even without a context, so the coordinator of the earlier build never stays on the
    // view.
    coordinate(webView, m_context);
    webView->setWebViewContext(m_context);
    // The page keeps its document; the tab's content gives it the keyboard when the tab has it.
    return webView;
}

} // namespace Tessaryn
