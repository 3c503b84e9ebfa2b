#pragma once

#include <QWebEnginePage>

namespace Markloom {

class BridgeTransport;

// An editor page: a page of the shared editor profile with its own bridge transport
// (the "tessaryn" web-channel object). The transport stays with the page for its
// whole life; bridges listen to it and can be re-pointed.
class MarkloomWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit MarkloomWebPage(QObject *parent = nullptr);

    BridgeTransport *transport() const { return m_transport; }
    // Detaches every bridge that listens to this page's transport.
    void removeAllScriptMessageHandlers();

    // The page may be inspected with the web inspector (its web view provides one).
    bool developerExtrasEnabled() const { return m_developerExtrasEnabled; }
    void setDeveloperExtrasEnabled(bool enabled) { m_developerExtrasEnabled = enabled; }

private:
    BridgeTransport *m_transport;
    bool m_developerExtrasEnabled = false;
};

} // namespace Markloom
