#include "Markloom/EditorProfile.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/EditorAssets.h"
#include "Markloom/PageScripts.h"
#include "Platform/LaunchTrace.h"

#include <QCoreApplication>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace Markloom {

QWebEngineProfile *EditorProfile::shared()
{
    static QWebEngineProfile *profile = [] {
        Platform::LaunchTrace::mark("profile.start");
        auto *created = new QWebEngineProfile(QCoreApplication::instance());
        created->installUrlSchemeHandler(EditorAssetSchemeHandler::scheme,
                                         new EditorAssetSchemeHandler(EditorAssets::folder(), created));
        QWebEngineSettings *settings = created->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        Platform::LaunchTrace::mark("profile.ready");
        return created;
    }();
    return profile;
}

void EditorProfile::preparePage(QWebEnginePage *page, BridgeTransport *transport)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(QLatin1String(BridgeTransport::channelName), transport);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    page->scripts().insert(PageScripts::transportScripts());
}

} // namespace Markloom
