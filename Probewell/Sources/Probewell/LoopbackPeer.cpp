#include "Probewell/LoopbackPeer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

constexpr int uidColumn = 7;   // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ..."
constexpr int inodeColumn = 9;

// An address as the kernel's socket identity holds it: four words in network order.
void putAddress(const QHostAddress &address, __be32 (&words)[4])
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        words[0] = htonl(address.toIPv4Address());
        return;
    }
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    std::memcpy(words, ipv6.c, sizeof words);
}

// What the kernel's socket-diagnostics service answers about one TCP socket.
struct DiagnosticsAnswer {
    bool answered = false;      // false: the service is not there; read the table
    std::optional<uint> owner;  // none: no such socket, or one no process holds
};

// Asks the kernel for the socket whose local end is (peer, peerPort) and whose far
// end is (local, localPort): the far end of our connection, with its owner. The
// kernel finds it through its connection hash and answers before the request call
// returns, so the answer is read without waiting.
DiagnosticsAnswer askDiagnostics(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort)
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return {};
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = peer.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    message.request.id.idiag_sport = htons(peerPort);
    message.request.id.idiag_dport = htons(localPort);
    putAddress(peer, message.request.id.idiag_src);
    putAddress(local, message.request.id.idiag_dst);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    DiagnosticsAnswer answer;
    alignas(nlmsghdr) char reply[1024];
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) == ssize_t(sizeof message)) {
        const ssize_t size = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
        const auto *header = reinterpret_cast<const nlmsghdr *>(reply);
        if (size >= ssize_t(sizeof(nlmsghdr)) && NLMSG_OK(header, size_t(size))) {
            if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY && header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                const auto *socket = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
                answer.answered = true;
                if (socket->idiag_inode != 0)
                    answer.owner = socket->idiag_uid;
            } else if (header->nlmsg_type == NLMSG_ERROR && header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
                // No such socket is an answer; any other error means the service cannot help.
                answer.answered = static_cast<const nlmsgerr *>(NLMSG_DATA(header))->error == -ENOENT;
            }
        }
    }
    ::close(fd);
    return answer;
}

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
    if (columns.size() <= inodeColumn)
        return std::nullopt;
    bool isNumber = false;
    const uint uid = columns.at(uidColumn).toUInt(&isNumber);
    bool hasInode = false;
    const quint64 inode = columns.at(inodeColumn).toULongLong(&hasInode);
    // A socket no process holds any more (closed, waiting out its last packets) is
    // listed with the owner 0 whoever made it: it has no owner.
    return isNumber && hasInode && inode != 0 ? std::optional<uint>(uid) : std::nullopt;
}

std::optional<uint> ownerOf(const QTcpSocket &connection)
{
    const QHostAddress peer = connection.peerAddress();
    const DiagnosticsAnswer asked = askDiagnostics(peer, connection.peerPort(), connection.localAddress(), connection.localPort());
    if (asked.answered)
        return asked.owner;
    QFile table(peer.protocol() == QAbstractSocket::IPv4Protocol ? QStringLiteral("/proc/net/tcp")
                                                                 : QStringLiteral("/proc/net/tcp6"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the proc file system has no size: it is read to its end.
    return ownerIn(table.readAll(), peer, connection.peerPort(), connection.localAddress(), connection.localPort());
}

} // namespace Probewell::LoopbackPeer
