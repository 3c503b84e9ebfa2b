/*
 * Builds editor pages and decides which scripts run in them ahead of their own. makeConfiguration
 * creates the page, applies its settings, then passes its script collection to installUserScripts,
 * which gets its texts from consoleForwarderScript and pageConfigurationScript. The caller's hook
 * runs last, so it can override what was set before it. No load is started here: the scripts have
 * to be in the collection before one, because a document already loaded does not pick up later
 * additions.
 */
#include "MarkloomViews/MarkloomWebViewConfiguration.h"

#include "Markloom/EditorAssets.h"
#include "Markloom/JsonText.h"
#include "Markloom/PageScripts.h"
#include "MarkloomViews/MarkloomWebPage.h"

#include <QFileInfo>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace Markloom::MarkloomWebViewConfiguration {

namespace {
const QString consoleScriptName = QStringLiteral("markloom-console");
const QString configScriptName = QStringLiteral("markloom-config");
} // namespace

// The folder alone is not enough: index.html must be a file inside it, so a caller can take an
// empty URL to mean that there is no page to load.
QUrl editorHTMLURL()
{
    const QString folder = EditorAssets::folder();
    if (folder.isEmpty() || !QFileInfo(folder + QStringLiteral("/index.html")).isFile())
        return {};
    return QUrl(EditorAssets::entryUrl());
}

// The handler name is spliced in as a bare property name, so it must be a valid JavaScript
// identifier.
QString consoleForwarderScript(const QString &messageHandlerName)
{
    // The original console functions are saved before they are replaced, so messages still reach
    // the normal console. The try block keeps a failed post, such as one with no handler present,
    // from stopping that second call.
    const QStringList lines{
        QStringLiteral("(function() {"),
        QStringLiteral("    var origLog = console.log, origErr = console.error, origWarn = console.warn;"),
        QStringLiteral("    function send(level, args) {"),
        QStringLiteral("        try {"),
        QStringLiteral("            window.webkit.messageHandlers.") + messageHandlerName + QStringLiteral(".postMessage({"),
        QStringLiteral("                type: 'console', payload: { level: level, message: Array.from(args).map(String).join(' ') }"),
        QStringLiteral("            });"),
        QStringLiteral("        } catch(e) {}"),
        QStringLiteral("    }"),
        QStringLiteral("    console.log = function() { send('log', arguments); origLog.apply(console, arguments); };"),
        QStringLiteral("    console.error = function() { send('error', arguments); origErr.apply(console, arguments); };"),
        QStringLiteral("    console.warn = function() { send('warn', arguments); origWarn.apply(console, arguments); };"),
        QStringLiteral("    window.onerror = function(msg, url, line, col, err) {"),
        QStringLiteral("        send('error', ['Uncaught: ' + msg + ' at ' + url + ':' + line + ':' + col]);"),
        QStringLiteral("    };"),
        QStringLiteral("})();"),
    };
    return lines.join(QLatin1Char('\n'));
}

// When serialising fails there is no script at all, so the page finds the variable undefined
// rather than half written.
std::optional<QString> pageConfigurationScript(const QVariantMap &jsConfig)
{
    const std::optional<QString> json = JsonText::serialize(jsConfig);
    if (!json)
        return std::nullopt;
    return QStringLiteral("window.__MARKLOOM_CONFIG__ = ") + *json + QLatin1Char(';');
}

void installUserScripts(QWebEngineScriptCollection &scripts, const QString &messageHandlerName, const QVariantMap &jsConfig)
{
    // The page's message handler rests on the transport scripts; they come first.
    for (const QWebEngineScript &script : PageScripts::transportScripts()) {
        // Looking up by name keeps a second call on the same collection from adding the transport
        // twice. The two scripts below have no such check.
        if (scripts.find(script.name()).isEmpty())
            scripts.insert(script);
    }
    scripts.insert(PageScripts::documentStartScript(consoleScriptName, consoleForwarderScript(messageHandlerName)));
    if (const std::optional<QString> config = pageConfigurationScript(jsConfig))
        scripts.insert(PageScripts::documentStartScript(configScriptName, *config));
}

MarkloomWebPage *makeConfiguration(const Configuration &config, QObject *parent)
{
    auto *page = new MarkloomWebPage(parent);
    QWebEngineSettings *settings = page->settings();
    if (config.developerExtrasEnabled)
        page->setDeveloperExtrasEnabled(true);
    MagentaFlashFixWorkaround::applyWorkaround(settings);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    installUserScripts(page->scripts(), config.messageHandlerName, config.jsConfig);
    if (config.configureWebView)
        config.configureWebView(page);
    return page;
}

} // namespace Markloom::MarkloomWebViewConfiguration
