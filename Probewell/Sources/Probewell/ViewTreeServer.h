#pragma once

#include "Probewell/ViewNode.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QTimer;

namespace Probewell {

// A debugging service inside the inspected application: a TCP server on the
// loopback addresses (127.0.0.1 and ::1) that answers short text commands
// with captures of the application's widgets ("walk", "frametree",
// "hitTest x y", "ping"). It is never announced on the network and runs only
// when the host starts it; see startIfRequested(). Only the user running the
// application is served, at most maximumConnections at a time, and a connection
// that sends no command for the idle timeout is closed. GUI thread only.
class ViewTreeServer : public QObject {
    Q_OBJECT

public:
    using HitTestResult = Probewell::HitTestResult;

    static constexpr quint16 defaultPort = 52963;
    // Retries climb one port at a time up to this one, whatever the first port.
    static constexpr quint16 retryCeiling = defaultPort + 10;
    static constexpr const char *serviceType = "_viewtree._tcp";
    // The environment variable through which the user asks for the service.
    static constexpr const char *requestVariable = "TESSARYN_VIEW_TREE_SERVICE";
    static constexpr int maximumConnections = 8;

    // Who is served and for how long. The owner of a connection's far end is read
    // from the kernel's socket tables; tests hand in their own.
    struct ConnectionRules {
        std::function<std::optional<uint>(const QTcpSocket &)> peerOwner;
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    };

    static ViewTreeServer &shared();

    // Starts listening on the port, or on the next free one up to the retry
    // ceiling. Does nothing while a listener is present, also a failed one:
    // stop() clears it.
    void start(quint16 port = defaultPort);
    // Closes the listener and every connection.
    void stop();

    // Starts the shared service on the default port when the environment
    // variable requestVariable is "1"; answers whether it was asked for.
    static bool startIfRequested();

    bool isListening() const;
    // The port listened on; 0 when not listening.
    quint16 port() const;
    qsizetype connectionCount() const;

    // Applies to connections accepted from now on; {} restores the standard rules.
    void setConnectionRules(ConnectionRules rules);

private:
    ViewTreeServer();
    ~ViewTreeServer() override;

    bool admits(const QTcpSocket &socket) const;
    void handleConnection(QTcpSocket *socket);
    void receiveRequest(QTcpSocket *socket);
    void handleCommand(const QByteArray &chunk, QTcpSocket *socket);
    void sendJSON(const std::optional<QByteArray> &json, QTcpSocket *socket);
    void removeConnection(QTcpSocket *socket);

    class Listener;
    std::unique_ptr<Listener> m_listener;
    ConnectionRules m_rules;
    // Each accepted connection with the timer that closes it when it stays silent.
    QHash<QTcpSocket *, QTimer *> m_connections;
};

} // namespace Probewell
