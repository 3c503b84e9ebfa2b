#include "MarkloomViews/Reveal/RevealPlugin.h"

#include "MarkloomViews/Reveal/RevealCover.h"

#include <QWebEngineView>

namespace Markloom {

RevealPlugin::RevealPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

RevealPlugin::~RevealPlugin()
{
    if (m_cover)
        m_cover->deleteLater();
}

QWidget *RevealPlugin::revealedView() const
{
    WebViewBridge *bridge = this->bridge();
    return bridge ? bridge->webView() : nullptr;
}

RevealCover *RevealPlugin::coverFor(QWidget *view)
{
    if (m_cover && m_cover->parentWidget() != view) {
        m_cover->deleteLater();
        m_cover = nullptr;
    }
    if (!m_cover)
        m_cover = new RevealCover(view);
    return m_cover;
}

void RevealPlugin::webViewDidBindContext(bool isFirstBind)
{
    QWidget *view = revealedView();
    if (!view)
        return;
    if (isFirstBind)
        coverFor(view)->cover();
    else if (m_cover && m_cover->parentWidget() == view && m_cover->isCovering())
        m_cover->uncover(); // bound again before its page was ready: show it at once
}

void RevealPlugin::registerJSEventSubscriptions()
{
    onJSEvent<EditorReady>([this](const EditorReady &) { handleReady(); });
}

void RevealPlugin::handleReady()
{
    WebViewBridge *bridge = this->bridge();
    QWidget *view = revealedView();
    ScriptHost *host = bridge ? bridge->scriptHost() : nullptr;
    if (!view || !host)
        return;
    // One script round trip first, so the page has painted what made it ready; the
    // fade runs whatever the script answers.
    QPointer<RevealCover> cover = m_cover;
    host->evaluate(QStringLiteral("true"), [cover](const ScriptHost::Outcome &) {
        if (cover)
            cover->fadeOut();
    });
}

void RevealPlugin::onUninstall()
{
    if (m_cover)
        m_cover->uncover();
}

} // namespace Markloom
