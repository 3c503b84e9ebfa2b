#pragma once

#include "MarkloomViews/MarkloomWebView.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace Markloom {

class WebViewBridge;
class WebViewContext;

// Keeps at most one spare editor web view whose page is already loaded, so the next
// editor can take a view that is ready at once. The spare is built after a delay,
// parked off screen inside a given widget while its page loads, marked ready by the
// page's "ready", handed out once, and dropped when its page fails to load or its
// render process dies. GUI thread only.
class MarkloomWebViewPrewarmer : public QObject {
    Q_OBJECT
public:
    using MakeWebView = std::function<MarkloomWebView *()>;
    using ParkingView = std::function<QWidget *()>;
    using LoadPage = std::function<void(MarkloomWebView *, const QUrl &)>;
    using EditorURL = std::function<QUrl()>;

    // makeWebView builds a configured view without a page loaded; parkingView names
    // the widget a spare waits in (nothing: it waits outside any widget, its page
    // taken as in view all the same). The last two
    // default to the editor page's address and QWebEngineView::load (tests swap them).
    MarkloomWebViewPrewarmer(MakeWebView makeWebView, ParkingView parkingView, QObject *parent = nullptr,
                             EditorURL editorURL = {}, LoadPage loadPage = {});
    ~MarkloomWebViewPrewarmer() override;

    MarkloomWebView *spare() const { return m_spare; }
    bool spareIsReady() const { return m_spareIsReady; }
    WebViewBridge *warmBridge() const { return m_warmBridge.get(); }
    bool isEnsureScheduled() const { return m_ensureScheduled; }

    // One build `delaySeconds` from now, unless a spare exists or a build is pending.
    void scheduleEnsureSpare(double delaySeconds);
    // Builds a spare now when there is none (and the editor page exists).
    void ensureSpare();
    // The ready spare, handed over to the caller (who then owns it); nothing while
    // the spare is still loading.
    MarkloomWebView *dequeue();
    // The spare whether its page is ready or still loading (`ready` tells which),
    // handed over to the caller: for an editor that would otherwise start a page of
    // its own, a page already on its way is sooner.
    MarkloomWebView *take(bool &ready);
    // Drops the spare and cancels a pending build.
    void retire();

    // The page's load failed / its render process ended (for the current spare only).
    void webViewDidFail(MarkloomWebView *view);
    void webViewContentProcessDidTerminate(MarkloomWebView *view);

    // Takes over a handed-out spare for an editor: the transport re-pointed to the
    // context's bridge, the context bound, the user scripts replaced with the
    // context's configuration, the configuration (its command keys) and the settings
    // sent again, and the page's "ready" replayed to the new plugins on the next turn of
    // the event loop. A page still loading (`pageReady` false) is sent them when it first
    // speaks ("listening" or "ready"), before the plugins hear it.
    static void adopt(MarkloomWebView *view, WebViewContext &context, QWidget *newParent = nullptr, bool pageReady = true);
    // Takes over a handed-out ready spare for a page outside any editor context: the
    // transport re-pointed to `bridge`, the user scripts replaced with `jsConfig`'s,
    // the configuration sent with "configure" and its "settings" with "settings.update"
    // (the page read its own at load), and the page's "ready" replayed to the bridge on
    // the next turn.
    static void adopt(MarkloomWebView *view, WebViewBridge &bridge, const QVariantMap &jsConfig, QWidget *newParent = nullptr);

    // The spare's frame while parked: at least 600 × 400, far left of the parking view.
    static QRect parkedFrame(const QSize &parkingSize);

private:
    void dropSpare();
    // The page speaks to `bridge` (its earlier listeners already removed).
    static void rebind(MarkloomWebView *view, WebViewBridge &bridge, QWidget *newParent);
    // The next load of the page carries `jsConfig`.
    static void replaceScripts(MarkloomWebView *view, const QVariantMap &jsConfig);
    // The loaded page takes `jsConfig` now (what of it a running page can take).
    static void configure(WebViewBridge &bridge, const QVariantMap &jsConfig);
    // The page's "ready", long since said to the spare's own bridge, heard by `bridge`
    // on the next turn, once the adopter has put the view in place.
    static void replayReady(WebViewBridge &bridge);

    MakeWebView m_makeWebView;
    ParkingView m_parkingView;
    EditorURL m_editorURL;
    LoadPage m_loadPage;
    QPointer<MarkloomWebView> m_spare;
    bool m_spareIsReady = false;
    std::unique_ptr<WebViewBridge> m_warmBridge;
    bool m_ensureScheduled = false;
    qint64 m_ensureGeneration = 0;
};

} // namespace Markloom
