#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"
#include "MarkloomViews/Reveal/RevealCover.h"

#include <QPointer>

namespace Markloom {

// Keeps a freshly made editor web view out of sight until its page is ready, then
// reveals it with a short fade: the view is covered with a sheet of the window colour
// from its first binding to a context until "ready", then the sheet fades out over
// 0.15 s. The page itself stays opaque throughout.
class RevealPlugin : public BasePlugin, public WebViewLifecycleProvider {
    Q_OBJECT
public:
    explicit RevealPlugin(QObject *parent = nullptr);
    ~RevealPlugin() override;

    void webViewDidBindContext(bool isFirstBind) override;

    // The cover over the current web view, when one was made (for tests and diagnostics).
    RevealCover *cover() const { return m_cover; }

protected:
    void registerJSEventSubscriptions() override;
    void onUninstall() override;
    // The view being revealed: the bridge's web view.
    virtual QWidget *revealedView() const;

private:
    RevealCover *coverFor(QWidget *view);
    void handleReady();

    QPointer<RevealCover> m_cover;
};

} // namespace Markloom
