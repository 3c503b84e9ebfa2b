#pragma once

#include <QByteArray>

#include <optional>

class QHostAddress;
class QTcpSocket;

namespace Probewell::LoopbackPeer {

// The user owning the far end of a TCP connection made on this machine, as the
// kernel's socket table lists it; none when the far end is not listed there (a
// connection from another machine, or one that is gone). For loopback TCP this is
// what a Unix socket's peer credentials are. A far end that no process holds
// any more (closed, waiting out its last packets) has no owner: the kernel lists
// such sockets under user 0, whoever made them. The kernel is asked for that one
// socket by its addresses and ports (a look-up in its index, whatever the number
// of connections); only a kernel without that service has its whole table read
// (/proc/net/tcp, /proc/net/tcp6).
std::optional<uint> ownerOf(const QTcpSocket &connection);

// The same lookup in the text of one such table: the row whose local end is the
// peer's address and port and whose remote end is ours.
std::optional<uint> ownerIn(const QByteArray &table, const QHostAddress &peer, quint16 peerPort,
                            const QHostAddress &local, quint16 localPort);

} // namespace Probewell::LoopbackPeer
