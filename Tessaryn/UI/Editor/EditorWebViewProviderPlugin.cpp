/*
 * Provides an editor's web view by one of two routes. makeWebView first tries to take the launch
 * page and adopt it into the context; failing that, it builds a view from configuration(), ties it
 * to the context's bridge and starts the load. configuration() is static and accepts a null
 * bridge, so spare views can be built from it too.
 */
#include "UI/Editor/EditorWebViewProviderPlugin.h"

#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "MarkloomViews/WebEngineScriptHost.h"

#include <QPointer>

namespace Tessaryn {

EditorWebViewProviderPlugin::EditorWebViewProviderPlugin(Markloom::MarkloomWebViewPrewarmer *launchPage, QObject *parent)
    : BasePlugin(parent)
    , m_launchPage(launchPage)
{
}

Markloom::MarkloomWebViewConfiguration::Configuration EditorWebViewProviderPlugin::configuration(const QVariantMap &jsConfig,
                                                                                                 Markloom::WebViewBridge *bridge)
{
    // The callback can outlive the bridge, so it holds a guarded pointer that turns null when the
    // bridge is destroyed.
    QPointer<Markloom::WebViewBridge> listener(bridge);
    return Markloom::MarkloomWebViewConfiguration::Configuration(
        QString::fromLatin1(Markloom::WebViewContext::messageHandlerName), false, jsConfig, [listener](QWebEnginePage *page) {
            // Without a bridge, or with a page of another class, only the transport step is
            // skipped; the media scheme is still installed.
            if (auto *editorPage = qobject_cast<Markloom::MarkloomWebPage *>(page); editorPage && listener)
                listener->configureController(editorPage->transport());
            TessarynMediaSchemeHandler::install(page->profile());
        });
}

QString EditorWebViewProviderPlugin::fallbackPageHTML()
{
    return QStringLiteral("<html><body style='background:#f0f0f0;padding:20px;'><h1>Editor Loading...</h1>"
                          "<p>Bundle resources are missing.</p></body></html>");
}

Markloom::MarkloomWebView *EditorWebViewProviderPlugin::makeWebView(Markloom::WebViewContext &context)
{
    // Filled in by take and passed on to adopt, which has to know whether the page is still
    // loading.
    bool ready = false;
    if (Markloom::MarkloomWebView *view = m_launchPage ? m_launchPage->take(ready) : nullptr) {
        Markloom::MarkloomWebViewPrewarmer::adopt(view, context, nullptr, ready);
        return view;
    }
    Markloom::WebViewBridge *bridge = context.bridge();
    auto *view = new Markloom::MarkloomWebView(configuration(context.webViewJSConfig(), bridge));
    // The script host and the context are set before the load starts, so both are in place when
    // the page begins to run.
    bridge->setScriptHost(Markloom::WebEngineScriptHost::of(view));
    view->setWebViewContext(&context);
    if (!view->loadEditorPage())
        view->setHtml(fallbackPageHTML()); // no "ready" ever comes from it
    return view;
}

} // namespace Tessaryn
