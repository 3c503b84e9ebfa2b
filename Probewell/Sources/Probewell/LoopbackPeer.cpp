#include "Probewell/LoopbackPeer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <cstring>

namespace Probewell::LoopbackPeer {

namespace {

// An address and port as the kernel writes them in its tables: each 32-bit word of
// the address in network order printed as the host reads it, then the port.
QByteArray tableKey(const QHostAddress &address, quint16 port)
{
    QByteArray bytes;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 host = address.toIPv4Address();
        const quint8 network[4] = {quint8(host >> 24), quint8(host >> 16), quint8(host >> 8), quint8(host)};
        bytes = QByteArray(reinterpret_cast<const char *>(network), 4);
    } else {
        const Q_IPV6ADDR ipv6 = address.toIPv6Address();
        bytes = QByteArray(reinterpret_cast<const char *>(ipv6.c), 16);
    }
    QByteArray key;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        quint32 word = 0;
        std::memcpy(&word, bytes.constData() + at, 4);
        key += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
    }
    return key + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

constexpr int uidColumn = 7; // "sl local rem st tx:rx tr:when retrnsmt uid ..."

} // namespace

std::optional<uint> ownerIn(const QByteArray &table, const QHostAddress &peer, quint16 peerPort,
                            const QHostAddress &local, quint16 localPort)
{
    const QByteArray ends = ' ' + tableKey(peer, peerPort) + ' ' + tableKey(local, localPort) + ' ';
    const qsizetype found = table.indexOf(ends);
    if (found < 0)
        return std::nullopt;
    const qsizetype lineStart = table.lastIndexOf('\n', found) + 1;
    qsizetype lineEnd = table.indexOf('\n', found);
    if (lineEnd < 0)
        lineEnd = table.size();
    const QList<QByteArray> columns = table.mid(lineStart, lineEnd - lineStart).simplified().split(' ');
    if (columns.size() <= uidColumn)
        return std::nullopt;
    bool isNumber = false;
    const uint uid = columns.at(uidColumn).toUInt(&isNumber);
    return isNumber ? std::optional<uint>(uid) : std::nullopt;
}

std::optional<uint> ownerOf(const QTcpSocket &connection)
{
    const QHostAddress peer = connection.peerAddress();
    QFile table(peer.protocol() == QAbstractSocket::IPv4Protocol ? QStringLiteral("/proc/net/tcp")
                                                                 : QStringLiteral("/proc/net/tcp6"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the proc file system has no size: it is read to its end.
    return ownerIn(table.readAll(), peer, connection.peerPort(), connection.localAddress(), connection.localPort());
}

} // namespace Probewell::LoopbackPeer
