#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <QPointer>

#include <memory>

namespace Markloom {
class MarkloomWebView;
class MarkloomWebViewPrewarmer;
} // namespace Markloom

namespace Tessaryn {

class EditorWebViewProviderPlugin;

// Hands an editor the window's spare web view when its page is ready (rebound to
// the editor's context), else a fresh one; either way the window's keeper is asked
// for the next spare at once. Installed in place of the plain provider when spare
// web views are kept.
class EditorWebViewWarmerProviderPlugin : public Markloom::BasePlugin, public Markloom::WebViewProvider {
    Q_OBJECT
public:
    EditorWebViewWarmerProviderPlugin(std::shared_ptr<EditorWebViewProviderPlugin> base, Markloom::MarkloomWebViewPrewarmer *warmer,
                                      QObject *parent = nullptr);
    ~EditorWebViewWarmerProviderPlugin() override;

    Markloom::MarkloomWebView *makeWebView(Markloom::WebViewContext &context) override;

    // The factory a window's keeper builds its spares with: configured for the media
    // scheme, with an empty page configuration and no bridge, not loaded.
    static Markloom::MarkloomWebView *makeSpareWebView();

private:
    std::shared_ptr<EditorWebViewProviderPlugin> m_base;
    QPointer<Markloom::MarkloomWebViewPrewarmer> m_warmer;
};

} // namespace Tessaryn
