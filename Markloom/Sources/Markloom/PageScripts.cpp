/*
 * Builds the two scripts that let the page post messages to the application over Qt's web channel.
 * The shim offers postMessage at once and looks for the channel's transport every 10 ms, for up to
 * 200 retries (about two seconds). Once connected, it sends the queued posts first to last, and
 * later ones go straight through.
 */
#include "Markloom/PageScripts.h"

#include <QFile>

namespace Markloom {
namespace {

// Defines window.webkit.messageHandlers.tessaryn on top of the web channel. Posts
// made before the channel is connected are queued and sent in order once it is.
const char transportShim[] = R"JS(
(function () {
  'use strict';
  var queue = [];
  var target = null;
  function send(message) {
    // The channel carries JSON: plain data only, like a script message handler.
    target.postMessage(JSON.parse(JSON.stringify(message)));
  }
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.tessaryn = {
    postMessage: function (message) {
      if (target) send(message); else queue.push(message);
    }
  };
  function connect(attempt) {
    if (window.qt && window.qt.webChannelTransport) {
      new QWebChannel(window.qt.webChannelTransport, function (channel) {
        target = channel.objects.tessaryn;
        while (queue.length) send(queue.shift());
      });
    } else if (attempt < 200) {
      setTimeout(function () { connect(attempt + 1); }, 10);
    }
  }
  connect(0);
})();
)JS";

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // The library comes from Qt's own resources, so failing to open it ends the process instead of
    // leaving a page that cannot post.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("qwebchannel.js is missing from the Qt WebChannel resources");
    return QString::fromUtf8(file.readAll());
}

} // namespace

QWebEngineScript PageScripts::documentStartScript(const QString &name, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The main world shares its globals with the page's scripts; in an isolated world the page
    // would not see the window.webkit object the shim defines.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QList<QWebEngineScript> PageScripts::transportScripts()
{
    // The library comes first because the shim constructs the QWebChannel that it defines.
    return {
        documentStartScript(QStringLiteral("markloom-webchannel"), webChannelLibrary()),
        documentStartScript(QStringLiteral("markloom-transport"), QString::fromUtf8(transportShim)),
    };
}

} // namespace Markloom
