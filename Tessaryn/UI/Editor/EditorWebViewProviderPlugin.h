#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"
#include "MarkloomViews/MarkloomWebViewConfiguration.h"

#include <QPointer>
#include <QWidget>

namespace Markloom {
class MarkloomWebView;
class MarkloomWebViewPrewarmer;
class WebViewBridge;
} // namespace Markloom

namespace Tessaryn {

class EditorPageStarts;

// Makes an editor's web view afresh: configured for the context's bridge and page
// configuration, with the media scheme served, bound to the context, and loading the
// editor page (or, when the bundle holds none, a page saying so) when the page starts
// say so. The first editor of a launch takes the page the launch started instead,
// ready or still loading.
// Installed as the last plugin of a context when no spare web views are kept.
class EditorWebViewProviderPlugin : public Markloom::BasePlugin, public Markloom::WebViewProvider {
    Q_OBJECT
public:
    // `launchPage` keeps the page started at launch: the first editor takes it, loaded or
    // not. `pageStarts` decides when the page of an editor made for `window` loads (at
    // once without it).
    explicit EditorWebViewProviderPlugin(Markloom::MarkloomWebViewPrewarmer *launchPage = nullptr,
                                         EditorPageStarts *pageStarts = nullptr, const QWidget *window = nullptr,
                                         QObject *parent = nullptr);

    Markloom::MarkloomWebView *makeWebView(Markloom::WebViewContext &context) override;

    // The configuration of an editor web view: handler "tessaryn", developer extras
    // off, the given page configuration, the bridge (when given) listening to the
    // page, and the media scheme served by the page's profile.
    static Markloom::MarkloomWebViewConfiguration::Configuration configuration(const QVariantMap &jsConfig,
                                                                              Markloom::WebViewBridge *bridge);

    // What a web view shows when the bundle holds no editor page.
    static QString fallbackPageHTML();
    // Loads the editor page into `view`, or the fallback page when the bundle holds none.
    static void loadPage(Markloom::MarkloomWebView *view);

private:
    QPointer<Markloom::MarkloomWebViewPrewarmer> m_launchPage;
    QPointer<EditorPageStarts> m_pageStarts;
    QPointer<const QWidget> m_window;
};

} // namespace Tessaryn
