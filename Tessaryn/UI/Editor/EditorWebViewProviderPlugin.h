#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"
#include "MarkloomViews/MarkloomWebViewConfiguration.h"

#include <QPointer>

namespace Markloom {
class MarkloomWebView;
class MarkloomWebViewPrewarmer;
class WebViewBridge;
} // namespace Markloom

namespace Tessaryn {

// Makes an editor's web view afresh: configured for the context's bridge and page
// configuration, with the media scheme served, bound to the context, and loading the
// editor page (or, when the bundle holds none, a page saying so). The first editor of
// a launch takes the page the launch started instead, ready or still loading.
// Installed as the last plugin of a context when no spare web views are kept.
class EditorWebViewProviderPlugin : public Markloom::BasePlugin, public Markloom::WebViewProvider {
    Q_OBJECT
public:
    // `launchPage` keeps the page started at launch: the first editor takes it, loaded or not.
    explicit EditorWebViewProviderPlugin(Markloom::MarkloomWebViewPrewarmer *launchPage = nullptr, QObject *parent = nullptr);

    Markloom::MarkloomWebView *makeWebView(Markloom::WebViewContext &context) override;

    // The configuration of an editor web view: handler "tessaryn", developer extras
    // off, the given page configuration, the bridge (when given) listening to the
    // page, and the media scheme served by the page's profile.
    static Markloom::MarkloomWebViewConfiguration::Configuration configuration(const QVariantMap &jsConfig,
                                                                              Markloom::WebViewBridge *bridge);

    // What a web view shows when the bundle holds no editor page.
    static QString fallbackPageHTML();

private:
    QPointer<Markloom::MarkloomWebViewPrewarmer> m_launchPage;
};

} // namespace Tessaryn
