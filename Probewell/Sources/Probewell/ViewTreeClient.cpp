/*
 * Sends line commands over TCP and pairs each length-prefixed reply with the handler queued for
 * it. sendCommand queues a handler, and receiveResponse, run after each send and whenever data
 * arrives, takes complete replies off the socket. dropConnection is the one way a connection ends:
 * it clears the queue, the half-read length and the socket together, so nothing from an old
 * connection reaches the next.
 */
#include "Probewell/ViewTreeClient.h"

#include "Probewell/ScreenGeometry.h"

#include "Platform/Log.h"

#include <QPointer>
#include <QQueue>
#include <QTcpSocket>
#include <QtEndian>

namespace Probewell {

namespace {

const Platform::Logger &clientLogger()
{
    static const Platform::Logger instance(QStringLiteral("Probewell"), QStringLiteral("ViewTreeClient"));
    return instance;
}

} // namespace

struct ViewTreeClient::Private {
    QPointer<QTcpSocket> connection;
    // One handler per armed reply read, oldest first.
    QQueue<std::function<void(const QByteArray &)>> pendingReads;
    // The length of the reply being read once its header has arrived.
    std::optional<quint32> bodyLength;
};

ViewTreeClient::ViewTreeClient(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

ViewTreeClient::~ViewTreeClient()
{
    // Must run here, while d still exists; the socket is a child object and would otherwise
    // outlive it until QObject's destructor.
    dropConnection();
}

void ViewTreeClient::connectTo(const QString &host, quint16 port)
{
    dropConnection();
    auto *socket = new QTcpSocket(this);
    d->connection = socket;
    connect(socket, &QTcpSocket::connected, this, [] { clientLogger().info(QStringLiteral("[ViewTreeClient] connected")); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // A signal from a socket that has since been replaced is ignored.
        if (socket == d->connection)
            receiveResponse();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        // A peer that closes the connection ends it without a failure.
        if (socket != d->connection || socket->error() == QAbstractSocket::RemoteHostClosedError)
            return;
        // A read armed when the connection fails ends with an error of its own.
        if (!d->pendingReads.isEmpty()) {
            // bodyLength tells which part was awaited, so this must come before dropConnection
            // resets it.
            clientLogger().error(QStringLiteral("[ViewTreeClient] %1 error: %2")
                               .arg(d->bodyLength ? QStringLiteral("body") : QStringLiteral("header"), socket->errorString()));
        }
        clientLogger().error(QStringLiteral("[ViewTreeClient] failed: %1").arg(socket->errorString()));
        dropConnection();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == d->connection)
            dropConnection();
    });
    socket->connectToHost(host, port);
}

void ViewTreeClient::disconnectFromService()
{
    dropConnection();
}

void ViewTreeClient::dropConnection()
{
    // Waiting handlers are discarded without a call, so their requests get no answer.
    d->pendingReads.clear();
    d->bodyLength.reset();
    if (QTcpSocket *socket = d->connection) {
        d->connection.clear();
        // Cut before abort(), which can emit disconnected and would lead back here. deleteLater()
        // is needed because this may run inside one of the socket's own signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool ViewTreeClient::isConnected() const
{
    return d->connection && d->connection->state() == QAbstractSocket::ConnectedState;
}

void ViewTreeClient::requestViewTree()
{
    // Copied now, so replacing the member later does not redirect this reply. A body that fails to
    // decode triggers no callback.
    const auto callback = onNodesReceived;
    sendCommand(QStringLiteral("walk"), [callback](const QByteArray &body) {
        const std::optional<QList<ViewNode>> nodes = decodeViewNodes(body);
        if (nodes && callback)
            callback(*nodes);
    });
}

void ViewTreeClient::hitTest(QPointF point)
{
    const auto callback = onHitTestResult;
    const QString command = QStringLiteral("hitTest %1 %2").arg(printedDouble(point.x()), printedDouble(point.y()));
    sendCommand(command, [callback](const QByteArray &body) {
        const std::optional<HitTestResult> result = decodeHitTestResult(body);
        if (result && callback)
            callback(*result);
    });
}

void ViewTreeClient::sendCommand(const QString &command, std::function<void(const QByteArray &)> onResponse)
{
    if (!isConnected())
        return;
    if (d->connection->write((command + QLatin1Char('\n')).toUtf8()) < 0)
        clientLogger().error(QStringLiteral("[ViewTreeClient] send error: %1").arg(d->connection->errorString()));
    d->pendingReads.enqueue(std::move(onResponse));
    // Bytes may already be buffered, and no new readyRead would announce them.
    receiveResponse();
}

void ViewTreeClient::receiveResponse()
{
    // The bytes 0, 0, 0, 2 followed by "[]" form one reply. If only part has arrived, the loop
    // returns and leaves it buffered; bodyLength keeps a header already read from being read
    // twice.
    while (d->connection && !d->pendingReads.isEmpty()) {
        QTcpSocket *socket = d->connection;
        if (!d->bodyLength) {
            if (socket->bytesAvailable() < 4)
                return;
            const QByteArray header = socket->read(4);
            d->bodyLength = qFromBigEndian<quint32>(header.constData());
        }
        if (socket->bytesAvailable() < qint64(*d->bodyLength))
            return;
        const QByteArray body = socket->read(*d->bodyLength);
        // Length and queue move on before the handler runs, because a handler that sends a command
        // enters this function again and must start at the next header.
        d->bodyLength.reset();
        const auto handler = d->pendingReads.dequeue();
        // The handler may reconnect or disconnect; nothing below reads d afterwards but the loop check.
        handler(body);
    }
}

} // namespace Probewell
