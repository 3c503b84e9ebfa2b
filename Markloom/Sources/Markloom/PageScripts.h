#pragma once

#include <QJsonObject>
#include <QList>
#include <QWebEngineScript>

namespace Markloom {

// The user scripts that run at document start in the editor page's main frame,
// before the page's own scripts.
class PageScripts {
public:
    // qwebchannel.js and the shim that gives the page
    // window.webkit.messageHandlers.tessaryn.postMessage, queueing posts until the
    // channel is up.
    static QList<QWebEngineScript> transportScripts();

    // Sets window.__MARKLOOM_CONFIG__ to the given object (serialised as JSON, never
    // pasted as script text).
    static QWebEngineScript configScript(const QJsonObject &config);

    // A document-start, main-frame, main-world script with the given source.
    static QWebEngineScript documentStartScript(const QString &name, const QString &source);
};

} // namespace Markloom
