#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWebEnginePage;
class QWebEngineScriptCollection;
class QWebEngineSettings;
class QObject;

namespace Markloom {

class MarkloomWebPage;

// How every editor page is configured: the page object (on the one shared profile,
// with its transport), its settings and the user scripts placed in it at document
// start, before the page's own scripts.
namespace MarkloomWebViewConfiguration {

struct Configuration {
    explicit Configuration(QString messageHandlerName = QStringLiteral("tessaryn"), bool developerExtrasEnabled = false,
                           QVariantMap jsConfig = {}, std::function<void(QWebEnginePage *)> configureWebView = {})
        : configureWebView(std::move(configureWebView))
        , developerExtrasEnabled(developerExtrasEnabled)
        , messageHandlerName(std::move(messageHandlerName))
        , jsConfig(std::move(jsConfig))
    {
    }

    // The caller's last word on the page, run after everything else.
    std::function<void(QWebEnginePage *)> configureWebView;
    // The page may be inspected: its web view gets a web inspector window and
    // "Inspect Element" in its context menu.
    bool developerExtrasEnabled;
    // The handler name written into the console forwarder.
    QString messageHandlerName;
    // Published to the page as window.__MARKLOOM_CONFIG__.
    QVariantMap jsConfig;
};

// The editor page's entry address on the app scheme, or an empty URL when the
// bundle holds no index.html. Looked up at every read.
QUrl editorHTMLURL();

// A new, configured editor page (not loaded).
MarkloomWebPage *makeConfiguration(const Configuration &config, QObject *parent = nullptr);

// Adds the console forwarder and, when jsConfig can be serialised, the configuration
// script (after the transport scripts, which are added first when missing). Removes
// nothing: to replace the scripts, clear the collection first.
void installUserScripts(QWebEngineScriptCollection &scripts, const QString &messageHandlerName, const QVariantMap &jsConfig);

// The script texts themselves.
QString consoleForwarderScript(const QString &messageHandlerName);
std::optional<QString> pageConfigurationScript(const QVariantMap &jsConfig);

} // namespace MarkloomWebViewConfiguration

// A rendering workaround for one WebKit version's internal feature. The web engine
// here has no such feature and no private preference interface, so it is never
// needed and applying it changes nothing; it stays as the inert stand-in.
namespace MagentaFlashFixWorkaround {
inline bool isNeeded() { return false; }
inline void applyWorkaround(QWebEngineSettings *) {}
} // namespace MagentaFlashFixWorkaround

} // namespace Markloom
