#pragma once

#include <QObject>
#include <QVariantMap>

namespace Markloom {

// The object the page reaches as "tessaryn" over the web channel. The page's
// window.webkit.messageHandlers.tessaryn.postMessage(message) ends here; each
// message is passed on through messageReceived to whichever bridge listens now
// (a spare web view's transport is re-pointed by reconnecting that signal).
class BridgeTransport : public QObject {
    Q_OBJECT
public:
    static constexpr char channelName[] = "tessaryn";

    explicit BridgeTransport(QObject *parent = nullptr);

    Q_INVOKABLE void postMessage(const QVariantMap &message);

signals:
    void messageReceived(const QVariantMap &message);
};

} // namespace Markloom
