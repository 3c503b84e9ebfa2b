/*
 * Manages one spare view from its delayed construction to its handover or removal.
 * scheduleEnsureSpare leads to ensureSpare, which attaches a temporary bridge, parks the view and
 * starts the load; the bridge then hears "ready" and sets the flag that dequeue checks. take gives
 * the view away and forgets it, after which one of the static adopt methods connects it to its
 * real bridge. m_spare is the test for whether a late callback still matters: once a view is
 * handed out or dropped, its events no longer change anything here.
 */
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"

#include "Markloom/BridgeMessage.h"
#include "Markloom/BridgeTransport.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/WebEngineScriptHost.h"
#include "Platform/LaunchTrace.h"

#include <QTimer>
#include <QWebEngineScriptCollection>

namespace Markloom {

// An empty function for either of the last two arguments selects the default, so both can be
// called later without a check. makeWebView has no default and must be callable.
MarkloomWebViewPrewarmer::MarkloomWebViewPrewarmer(MakeWebView makeWebView, ParkingView parkingView, QObject *parent,
                                                   EditorURL editorURL, LoadPage loadPage)
    : QObject(parent)
    , m_makeWebView(std::move(makeWebView))
    , m_parkingView(std::move(parkingView))
    , m_editorURL(editorURL ? std::move(editorURL) : EditorURL(&MarkloomWebViewConfiguration::editorHTMLURL))
    , m_loadPage(loadPage ? std::move(loadPage) : LoadPage([](MarkloomWebView *view, const QUrl &url) { view->load(url); }))
{
}

MarkloomWebViewPrewarmer::~MarkloomWebViewPrewarmer()
{
    // A spare parked in a widget belongs to that widget; one outside any goes with us.
    if (m_spare && !m_spare->parentWidget())
        delete m_spare.data();
}

// A parking view of 500 by 900 gives a frame of 600 by 900: each side is raised to its minimum
// separately.
QRect MarkloomWebViewPrewarmer::parkedFrame(const QSize &parkingSize)
{
    return QRect(-100000, 0, parkingSize.width() <= 600 ? 600 : parkingSize.width(),
                 parkingSize.height() <= 400 ? 400 : parkingSize.height());
}

void MarkloomWebViewPrewarmer::scheduleEnsureSpare(double delaySeconds)
{
    if (m_spare || m_ensureScheduled)
        return;
    m_ensureScheduled = true;
    // The timer remembers the generation it was started in. If it holds 0 and retire has since
    // raised the counter to 1, the callback returns without touching the flag, which may by then
    // belong to a newer timer.
    const qint64 generation = m_ensureGeneration;
    // Seconds are rounded to whole milliseconds, so 0.25 becomes 250, and a negative delay counts
    // as 0.
    QTimer::singleShot(qMax(0, qRound(delaySeconds * 1000)), this, [this, generation] {
        if (generation != m_ensureGeneration)
            return; // retired meanwhile
        m_ensureScheduled = false;
        ensureSpare();
    });
}

void MarkloomWebViewPrewarmer::ensureSpare()
{
    if (m_spare)
        return;
    const QUrl url = m_editorURL();
    if (url.isEmpty())
        return;
    MarkloomWebView *view = m_makeWebView();
    if (!view)
        return;

    // The bridge is attached before the load starts, so the page's "ready" cannot arrive with
    // nobody listening.
    auto bridge = std::make_unique<WebViewBridge>(QString::fromLatin1(WebViewContext::messageHandlerName),
                                                  QString::fromLatin1(WebViewContext::jsGlobalName));
    bridge->configureController(view->transport());
    bridge->setScriptHost(WebEngineScriptHost::of(view));
    QPointer<MarkloomWebViewPrewarmer> self(this);
    QPointer<MarkloomWebView> weakView(view);
    // Kept for the bridge's life; a late "ready" finds another (or no) spare.
    bridge->subscribe<EditorReady>([self, weakView](const EditorReady &) {
        if (self && weakView && self->m_spare == weakView)
            self->m_spareIsReady = true;
    });
    m_warmBridge = std::move(bridge);

    // The prewarmer stays the view's failure listener, also after handing it out.
    connect(view->page(), &QWebEnginePage::loadFinished, this, [self, weakView](bool ok) {
        if (self && weakView && !ok)
            self->webViewDidFail(weakView);
    });
    connect(&WebEngineScriptHost::of(view)->life(), &PageLife::stateChanged, this, [self, weakView](PageLife::State state) {
        if (self && weakView && state == PageLife::State::ended)
            self->webViewContentProcessDidTerminate(weakView);
    });

    if (QWidget *parking = m_parkingView ? m_parkingView() : nullptr) {
        view->setParent(parking);
        view->setGeometry(parkedFrame(parking->size()));
        view->show();
    }
    // Recorded before loading, since the callbacks above ignore any view that is not the current
    // spare.
    m_spare = view;
    m_spareIsReady = false;
    Platform::LaunchTrace::mark("spare.requested");
    m_loadPage(view, url);
    // A page in no shown widget is one out of sight to the engine, whose process then
    // runs at a lower priority: its loading would lag behind the rest of the launch.
    if (!view->isVisible())
        view->page()->setVisible(true);
}

MarkloomWebView *MarkloomWebViewPrewarmer::dequeue()
{
    if (!m_spare || !m_spareIsReady)
        return nullptr;
    bool ready = false;
    return take(ready);
}

// With no spare this returns null and sets ready to false. The view keeps its parking widget as
// parent until the adopter gives it another, and the temporary bridge is destroyed here so that it
// does not outlast the handover.
MarkloomWebView *MarkloomWebViewPrewarmer::take(bool &ready)
{
    ready = m_spareIsReady;
    MarkloomWebView *view = m_spare;
    m_spare = nullptr;
    m_spareIsReady = false;
    m_warmBridge.reset();
    return view;
}

// The members are cleared before the view is touched, so a callback arriving during the teardown
// no longer finds a spare.
void MarkloomWebViewPrewarmer::dropSpare()
{
    MarkloomWebView *view = m_spare;
    m_spare = nullptr;
    m_spareIsReady = false;
    m_warmBridge.reset();
    if (!view)
        return;
    view->editorPage()->removeAllScriptMessageHandlers();
    view->setParent(nullptr);
    // Deletion is deferred because this can run inside a signal from the view's own page, such as
    // loadFinished, and that sender must outlive the call.
    view->deleteLater();
}

void MarkloomWebViewPrewarmer::retire()
{
    if (m_spare)
        dropSpare();
    // The timer itself keeps running; raising the generation makes its callback do nothing.
    // Clearing the flag lets a new build be scheduled straight away.
    ++m_ensureGeneration;
    m_ensureScheduled = false;
}

void MarkloomWebViewPrewarmer::webViewDidFail(MarkloomWebView *view)
{
    // The listener stays connected after a handover, so this comparison is what protects a view
    // already in an editor from being deleted.
    if (view && view == m_spare)
        dropSpare();
}

void MarkloomWebViewPrewarmer::webViewContentProcessDidTerminate(MarkloomWebView *view)
{
    if (view && view == m_spare)
        dropSpare();
}

// Callers remove the earlier message handlers first. A null newParent leaves the view where it is.
void MarkloomWebViewPrewarmer::rebind(MarkloomWebView *view, WebViewBridge &bridge, QWidget *newParent)
{
    bridge.configureController(view->transport());
    bridge.setScriptHost(WebEngineScriptHost::of(view));
    if (newParent)
        view->setParent(newParent);
}

void MarkloomWebViewPrewarmer::replaceScripts(MarkloomWebView *view, const QVariantMap &jsConfig)
{
    MarkloomWebPage *page = view->editorPage();
    // installUserScripts only adds, so without clearing, the old console and configuration scripts
    // would remain beside the new ones. The transport scripts go too, and are put back because
    // they are then missing.
    page->scripts().clear();
    MarkloomWebViewConfiguration::installUserScripts(page->scripts(), QString::fromLatin1(WebViewContext::messageHandlerName),
                                                     jsConfig);
}

void MarkloomWebViewPrewarmer::configure(WebViewBridge &bridge, const QVariantMap &jsConfig)
{
    // The page read its configuration as it loaded, before anyone knew what it would show;
    // the new scripts reach only a page loaded again.
    bridge.call(QStringLiteral("configure"), QVariantList{jsConfig});
}

// Queued so that the adopter can finish before the listeners react. The guarded pointer covers a
// bridge destroyed before the event is delivered.
void MarkloomWebViewPrewarmer::replayReady(WebViewBridge &bridge)
{
    QPointer<WebViewBridge> listener(&bridge);
    QMetaObject::invokeMethod(listener, [listener] {
        if (listener)
            listener->dispatch(QString::fromLatin1(EditorReady::type));
    }, Qt::QueuedConnection);
}

// A ready page gets its configuration, then its settings, then the replayed "ready", in that
// order, so plugins answer with both already sent. A loading page gets the first two when it first
// speaks and needs no replay, because its own "ready" is still to come.
void MarkloomWebViewPrewarmer::adopt(MarkloomWebView *view, WebViewContext &context, QWidget *newParent, bool pageReady)
{
    view->editorPage()->removeAllScriptMessageHandlers();
    if (!pageReady) {
        // Connected before the bridge, so the settings go out before the plugins
        // answer the page's first word ("listening" or "ready", with its document, say).
        auto once = std::make_shared<QMetaObject::Connection>();
        // The context is the connection's receiver: the call never outlives it.
        *once = connect(view->transport(), &BridgeTransport::messageReceived, &context, [once, &context](const QVariantMap &message) {
            const QString type = message.value(QStringLiteral("type")).toString();
            if (type != QLatin1String(EditorListening::type) && type != QLatin1String(EditorReady::type))
                return;
            // Only the first of the two messages triggers the sending: after "listening", a later
            // "ready" finds no handler here.
            QObject::disconnect(*once);
            configure(*context.bridge(), context.webViewJSConfig());
            if (auto sync = context.plugin<SettingsSyncPlugin>())
                sync->resync();
        });
    }
    rebind(view, *context.bridge(), newParent);
    view->setWebViewContext(&context);
    replaceScripts(view, context.webViewJSConfig());
    if (!pageReady)
        return;
    configure(*context.bridge(), context.webViewJSConfig());
    if (auto sync = context.plugin<SettingsSyncPlugin>())
        sync->resync();
    replayReady(*context.bridge());
}

// There is no waiting path here, so the page must already be ready. With no context to resync
// settings from, they are taken out of jsConfig instead.
void MarkloomWebViewPrewarmer::adopt(MarkloomWebView *view, WebViewBridge &bridge, const QVariantMap &jsConfig, QWidget *newParent)
{
    view->editorPage()->removeAllScriptMessageHandlers();
    rebind(view, bridge, newParent);
    replaceScripts(view, jsConfig);
    configure(bridge, jsConfig);
    const QVariantMap settings = jsConfig.value(QStringLiteral("settings")).toMap();
    if (!settings.isEmpty()) {
        QVariantList entries;
        // A map such as {fontSize: 14} becomes the list [{key: "fontSize", value: 14}].
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            entries.append(QVariantMap{{QStringLiteral("key"), it.key()}, {QStringLiteral("value"), it.value()}});
        // The list is wrapped in a QVariant so that it travels as one argument rather than as one
        // argument per entry.
        bridge.call(QStringLiteral("settings.update"), QVariantList{QVariant(entries)});
    }
    replayReady(bridge);
}

} // namespace Markloom
