#pragma once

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

    // A document-start, main-frame, main-world script with the given source.
    static QWebEngineScript documentStartScript(const QString &name, const QString &source);
};

} // namespace Markloom
