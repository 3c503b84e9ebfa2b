/*
 * Creates the shared web engine profile on first use, connects pages to their transport, and can
 * hold the caller until the page's script is sent. The wait relies on the scheme handler created
 * with the profile, through its signal and its in-flight count.
 */
#include "Markloom/EditorProfile.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/EditorAssets.h"
#include "Markloom/PageScripts.h"
#include "Platform/LaunchTrace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace Markloom {
namespace {

// Null until shared() has run; the profile owns it.
EditorAssetSchemeHandler *assetHandler = nullptr; // the shared profile's

} // namespace

QWebEngineProfile *EditorProfile::shared()
{
    static QWebEngineProfile *profile = [] {
        Platform::LaunchTrace::mark("profile.start");
        auto *created = new QWebEngineProfile(QCoreApplication::instance());
        assetHandler = new EditorAssetSchemeHandler(EditorAssets::folder(), created);
        created->installUrlSchemeHandler(EditorAssetSchemeHandler::scheme, assetHandler);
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
    // Document-start scripts act on later loads, so the page has to be prepared before it is
    // loaded.
    page->scripts().insert(PageScripts::transportScripts());
}

bool EditorProfile::waitUntilScriptSent(int longestMs)
{
    // Makes sure assetHandler is set before it is connected to below.
    shared();
    QEventLoop loop;
    QTimer::singleShot(longestMs, &loop, &QEventLoop::quit);
    bool scriptSent = false;
    QObject::connect(assetHandler, &EditorAssetSchemeHandler::fileSent, &loop, [&loop, &scriptSent](const QString &path) {
        // The flag stays set once the script is done: if two other files are still in flight then,
        // the loop ends when the last of them closes. Only files that close during the loop are
        // noticed, so a script sent earlier does not end the wait.
        scriptSent = scriptSent || path == EditorAssets::scriptPath();
        if (scriptSent && assetHandler->filesInFlight() == 0)
            loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    Platform::LaunchTrace::mark("page.script.sent");
    // Still true if the time ran out after the script was sent but with other files in flight.
    return scriptSent;
}

} // namespace Markloom
