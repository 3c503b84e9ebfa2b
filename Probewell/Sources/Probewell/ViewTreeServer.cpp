/*
 * Serves text commands over loopback TCP sockets from the event loop of its own thread. start()
 * binds a Listener, whose new connections go to handleConnection(), where a socket is either
 * refused or admitted and given an idle timer. Arriving bytes then pass through receiveRequest()
 * to handleCommand(), which writes any reply to the same socket. m_connections holds the admitted
 * sockets and decides whether a socket is still served, so a connection is taken out of it before
 * its socket is handed to deleteLater().
 */
#include "Probewell/ViewTreeServer.h"

#include "Probewell/LoopbackPeer.h"
#include "Probewell/ViewTreeCapture.h"
#include "Probewell/ViewTreeCommand.h"

#include "Platform/Log.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace Probewell {

namespace {

const Platform::Logger &serverLogger()
{
    static const Platform::Logger instance(QStringLiteral("Probewell"), QStringLiteral("ViewTreeServer"));
    return instance;
}

constexpr qint64 readChunkSize = 1024;

} // namespace

// The listening sockets of one port: IPv4 loopback always, IPv6 loopback
// where the machine has it.
class ViewTreeServer::Listener {
public:
    quint16 port = 0;
    // Marks a listener that is kept although neither of its servers is listening.
    bool failed = false;
    QTcpServer v4;
    QTcpServer v6;

    // Listens on both loopback addresses; the error text on failure.
    std::optional<QString> listen(quint16 requested)
    {
        // IPv4 goes first because it settles the port: for a request of 0 the system picks a
        // number here, and IPv6 must follow on that same number.
        if (!v4.listen(QHostAddress::LocalHost, requested))
            return v4.errorString();
        port = v4.serverPort();
        if (!v6.listen(QHostAddress::LocalHostIPv6, port)) {
            // A port taken on ::1 is taken; a machine without IPv6 serves IPv4 alone.
            if (v6.serverError() == QAbstractSocket::AddressInUseError) {
                // Gives the IPv4 port back, so that a failure leaves neither address bound.
                v4.close();
                return v6.errorString();
            }
        }
        return std::nullopt;
    }

    void close()
    {
        v4.close();
        v6.close();
    }
};

ViewTreeServer &ViewTreeServer::shared()
{
    // Never destroyed: the host may call it until the process ends.
    static ViewTreeServer *instance = new ViewTreeServer;
    return *instance;
}

ViewTreeServer::ViewTreeServer()
{
    setConnectionRules({});
}

// Defined where Listener is a complete type, which the unique_ptr needs to delete it.
ViewTreeServer::~ViewTreeServer() = default;

bool ViewTreeServer::startIfRequested()
{
    if (qEnvironmentVariable(requestVariable) != QLatin1String("1"))
        return false;
    shared().start(defaultPort);
    return true;
}

void ViewTreeServer::start(quint16 port)
{
    if (m_listener)
        return;
    // From 52963 to the ceiling of 52973 this makes at most eleven tries; a first port at or above
    // the ceiling gets one.
    for (;;) {
        auto listener = std::make_unique<Listener>();
        const std::optional<QString> error = listener->listen(port);
        if (!error) {
            for (QTcpServer *server : {&listener->v4, &listener->v6}) {
                // One signal can stand for several waiting connections, hence the loop. The
                // captured server pointer survives the move of the unique_ptr below, as the
                // Listener itself stays where it is.
                connect(server, &QTcpServer::newConnection, this, [this, server] {
                    while (QTcpSocket *socket = server->nextPendingConnection())
                        handleConnection(socket);
                });
            }
            serverLogger().info(QStringLiteral("[ViewTreeServer] listening on port %1").arg(listener->port));
            m_listener = std::move(listener);
            return;
        }
        serverLogger().error(QStringLiteral("[ViewTreeServer] listener failed on port %1: %2").arg(port).arg(*error));
        if (port >= retryCeiling) {
            // Kept until stop(), so a later start() stays ignored.
            listener->failed = true;
            m_listener = std::move(listener);
            return;
        }
        ++port;
    }
}

void ViewTreeServer::stop()
{
    if (m_listener) {
        m_listener->close();
        m_listener.reset();
    }
    // The map is emptied and the signals are cut before abort(), so that closing a socket does not
    // call back into removeConnection().
    const QList<QTcpSocket *> connections = std::exchange(m_connections, {}).keys();
    for (QTcpSocket *socket : connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool ViewTreeServer::isListening() const
{
    return m_listener && !m_listener->failed;
}

quint16 ViewTreeServer::port() const
{
    return isListening() ? m_listener->port : 0;
}

qsizetype ViewTreeServer::connectionCount() const
{
    return m_connections.size();
}

void ViewTreeServer::setConnectionRules(ConnectionRules rules)
{
    // Calling an empty std::function throws, so admits() relies on this default. An idleTimeout
    // given without a peerOwner is still kept.
    if (!rules.peerOwner)
        rules.peerOwner = [](const QTcpSocket &socket) { return LoopbackPeer::ownerOf(socket); };
    m_rules = std::move(rules);
}

// An owner that cannot be found is an empty optional, which equals no user id, so that connection
// is refused.
bool ViewTreeServer::admits(const QTcpSocket &socket) const
{
    // The count first: a flood of connections costs no look-up once the places are taken.
    return m_connections.size() < maximumConnections && m_rules.peerOwner(socket) == uint(::getuid());
}

void ViewTreeServer::handleConnection(QTcpSocket *socket)
{
    if (!admits(*socket)) {
        serverLogger().debug(QStringLiteral("[ViewTreeServer] refused a connection from port %1").arg(socket->peerPort()));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A QTcpServer is the parent of the sockets it hands out; without this change stop() would
    // delete them with the listener while m_connections still points to them.
    socket->setParent(this);
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_rules.idleTimeout);
    // abort() may itself lead to removeConnection() through the disconnected signal; a second call
    // finds no entry and returns.
    connect(idle, &QTimer::timeout, this, [this, socket] {
        socket->abort();
        removeConnection(socket);
    });
    idle->start();
    m_connections.insert(socket, idle);
    // A connection the peer closed or that failed is dropped at once.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { removeConnection(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { removeConnection(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receiveRequest(socket); });
    // Bytes that came before readyRead was connected would otherwise wait until more arrive.
    if (socket->bytesAvailable() > 0)
        receiveRequest(socket);
}

void ViewTreeServer::removeConnection(QTcpSocket *socket)
{
    // Both disconnected and errorOccurred can report the same end; only the first call gets past
    // this line.
    if (!m_connections.remove(socket))
        return;
    socket->disconnect(this);
    // Deferred because the caller may be a signal of this socket or of the timer it owns.
    socket->deleteLater();
}

void ViewTreeServer::receiveRequest(QTcpSocket *socket)
{
    if (QTimer *idle = m_connections.value(socket))
        idle->start();
    // Whatever one read delivers, up to 1024 bytes, is one command.
    while (m_connections.contains(socket) && socket->state() == QAbstractSocket::ConnectedState
        && socket->bytesAvailable() > 0) {
        // The conditions are tested again after each command, since one may close the socket. With
        // 1500 bytes waiting, the first read takes 1024 and the other 476 count as a second
        // command.
        handleCommand(socket->read(readChunkSize), socket);
    }
}

void ViewTreeServer::handleCommand(const QByteArray &chunk, QTcpSocket *socket)
{
    const ViewTreeCommand command = ViewTreeCommand::parse(chunk);
    switch (command.kind) {
    // Neither kind gets a reply, and the connection stays open.
    case ViewTreeCommand::Kind::Ignored:
    case ViewTreeCommand::Kind::MalformedHitTest:
        return;
    case ViewTreeCommand::Kind::Walk:
        sendJSON(encodeViewNodes(ViewTreeCapture::walkViewTree()), socket);
        return;
    case ViewTreeCommand::Kind::FrameTree:
        // Plain text without a length in front: the close that follows marks its end for the
        // client.
        socket->write((ViewTreeCapture::frameTree() + QLatin1Char('\n')).toUtf8());
        // Sends what is queued, then closes; the closed connection leaves the list.
        socket->disconnectFromHost();
        return;
    case ViewTreeCommand::Kind::HitTest:
        sendJSON(encodeHitTestResult(ViewTreeCapture::hitTestAtScreenPoint(command.point)), socket);
        return;
    case ViewTreeCommand::Kind::Ping:
        socket->write("pong\n");
        return;
    case ViewTreeCommand::Kind::Unknown:
        socket->write("unknown command\n");
        return;
    }
}

// Sends a four-byte big-endian length and then the JSON, so 300 bytes of JSON follow 00 00 01 2C.
// On an encoding error the client receives nothing; only the log tells.
void ViewTreeServer::sendJSON(const std::optional<QByteArray> &json, QTcpSocket *socket)
{
    if (!json) {
        serverLogger().error(QStringLiteral("[ViewTreeServer] encode error: a number is not finite"));
        return;
    }
    if (quint64(json->size()) > 0xFFFFFFFFull) {
        serverLogger().error(QStringLiteral("[ViewTreeServer] encode error: the reply is too long to frame"));
        return;
    }
    QByteArray packet(4, Qt::Uninitialized);
    qToBigEndian(quint32(json->size()), packet.data());
    packet += *json;
    if (socket->write(packet) < 0)
        serverLogger().error(QStringLiteral("[ViewTreeServer] send error: %1").arg(socket->errorString()));
}

} // namespace Probewell
