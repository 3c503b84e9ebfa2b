/*
 * Drives the view tree service over real loopback sockets, first with raw commands and then
 * through the client class, and checks who may connect, how many at once and for how long. The
 * server is one shared object in the test's own thread: init() starts it on a free port, and
 * cleanup() stops it and puts the default rules back, so a test may change both. As the server
 * answers from this thread's event loop, waiting for a reply has to keep that loop running, which
 * readBytes() and the QTRY macros do.
 */
#include "ProbewellTests.h"

#include "Probewell/LoopbackPeer.h"
#include "Probewell/ViewTreeClient.h"
#include "Probewell/ViewTreeServer.h"
#include "TestSupport/Prerequisite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Probewell;

namespace {

ViewTreeServer &server()
{
    return ViewTreeServer::shared();
}

// Connects a new socket to the port the server has now, or gives null after five seconds, so
// callers check the pointer first. Success means that the kernel finished the handshake; the
// server may not have accepted the connection yet, which is why tests wait for connectionCount()
// as well.
std::unique_ptr<QTcpSocket> connectedSocket(const QHostAddress &address = QHostAddress::LocalHost)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address, server().port());
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

// Reads until `count` bytes have come, or the time is up.
QByteArray readBytes(QTcpSocket &socket, qsizetype count)
{
    QByteArray received;
    QDeadlineTimer deadline(5000);
    while (received.size() < count && !deadline.hasExpired()) {
        // qWait() runs the event loop, in which the server reads the command and writes its reply.
        // Blocking on the socket here would keep the server from answering.
        if (socket.bytesAvailable() == 0)
            QTest::qWait(5);
        // Takes no more than is still missing. A surplus stays in the socket and turns up in front
        // of the next answer, where the next comparison catches it.
        received += socket.read(count - received.size());
    }
    return received;
}

// A listener that keeps a loopback port taken; nothing when the port is busy already.
std::unique_ptr<QTcpServer> takePort(quint16 port)
{
    auto blocker = std::make_unique<QTcpServer>();
    if (!blocker->listen(QHostAddress::LocalHost, port))
        return nullptr;
    // The port stays taken as long as the returned pointer lives, so callers keep it to the end of
    // the test.
    return blocker;
}

// Builds the reply form of a JSON answer: a length of four bytes, highest first, then the text.
// "[]" becomes 00 00 00 02 and two characters. The upper two length bytes stay zero, so this fits
// texts below 65536 bytes.
QByteArray framed(const QByteArray &json)
{
    QByteArray packet(4, '\0');
    packet[2] = char(json.size() >> 8);
    packet[3] = char(json.size() & 0xff);
    return packet + json;
}

} // namespace

void ServiceTests::init()
{
    // Port 0 lets the system pick a free port, so a service on the default port does not get in
    // the way. Tests ask server().port() for the number.
    server().start(0);
    QVERIFY(server().isListening());
}

void ServiceTests::cleanup()
{
    server().stop();
    // The server object outlives the test, so rules that a test installed have to be replaced
    // here.
    server().setConnectionRules({});
}

void ServiceTests::answersCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("ping") << QByteArray("ping\n") << QByteArray("pong\n");
    // The line feed is not needed to end a command: what has arrived is trimmed and taken as it
    // is.
    QTest::newRow("ping without line feed") << QByteArray("ping") << QByteArray("pong\n");
    QTest::newRow("trimmed") << QByteArray("  ping\r\n") << QByteArray("pong\n");
    QTest::newRow("walk without windows") << QByteArray("walk\n") << framed("[]");
    QTest::newRow("hit test that misses") << QByteArray("hitTest 10 20\n") << framed("{}");
    // The numbers may carry a sign or an exponent, and several spaces count as one gap: this asks
    // for the point (10, -2.5).
    QTest::newRow("hit test with runs of spaces") << QByteArray("hitTest   1e1  -2.5\n") << framed("{}");
    // The word alone is not taken for a hit test and gets the unknown command line. With wrong
    // arguments after it there is no reply at all, as the malformed rows show.
    QTest::newRow("hitTest alone") << QByteArray("hitTest\n") << QByteArray("unknown command\n");
    QTest::newRow("upper case") << QByteArray("WALK\n") << QByteArray("unknown command\n");
    QTest::newRow("trailing word") << QByteArray("walk now\n") << QByteArray("unknown command\n");
    QTest::newRow("empty line") << QByteArray("\n") << QByteArray("unknown command\n");
    // Lines that arrive together are read as one command, here two pings with a line feed between
    // them, which matches nothing. One reply comes back, not two pongs.
    QTest::newRow("two commands in one write") << QByteArray("ping\nping\n") << QByteArray("unknown command\n");
}

void ServiceTests::answersCommands()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    const auto socket = connectedSocket();
    QVERIFY(socket);
    socket->write(command);
    QCOMPARE(readBytes(*socket, reply.size()), reply);
    // Nothing more came for that command: the next answer is the next ping's.
    socket->write("ping\n");
    QCOMPARE(readBytes(*socket, 5), QByteArray("pong\n"));
}

void ServiceTests::malformedCommandsGetNoReply_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("one number") << QByteArray("hitTest 10\n");
    QTest::newRow("letter for a number") << QByteArray("hitTest a 20\n");
    QTest::newRow("three numbers") << QByteArray("hitTest 1 2 3\n");
    QTest::newRow("not utf-8") << QByteArray("\xff\xfe\n");
}

void ServiceTests::malformedCommandsGetNoReply()
{
    QFETCH(QByteArray, command);
    const auto socket = connectedSocket();
    QVERIFY(socket);
    socket->write(command);
    // The bad command has to go out and be read by itself before the ping is written, as bytes
    // that arrive together count as one command.
    QVERIFY(socket->waitForBytesWritten(1000));
    QTest::qWait(50);
    socket->write("ping\n");
    // The first bytes to come back are the ping's answer. That shows both that the bad command got
    // no reply and that the connection outlived it.
    QCOMPARE(readBytes(*socket, 5), QByteArray("pong\n"));
}

void ServiceTests::frameTreeClosesTheConnection()
{
    Fixture::NotesPane window;
    window.setWindowTitle(QStringLiteral("Notes"));
    window.setGeometry(100, 100, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto socket = connectedSocket();
    QVERIFY(socket);
    // Makes sure that the server holds the connection first, so that the count of 0 at the end
    // comes from a close.
    QTRY_COMPARE(server().connectionCount(), 1);
    socket->write("frametree\n");
    QByteArray text;
    // Each poll drains the socket and then looks at its state, because this reply has no length in
    // front: its end is the close of the connection.
    QTRY_VERIFY((text += socket->readAll(), socket->state() == QAbstractSocket::UnconnectedState));
    text += socket->readAll();
    QVERIFY2(text.startsWith("WINDOW #"), text.constData());
    QVERIFY(text.contains(" NotesPane 'Notes' frame=("));
    QVERIFY(text.endsWith("\n\n"));
    QTRY_COMPARE(server().connectionCount(), 0);
}

void ServiceTests::deadConnectionsAreRemovedAtOnce()
{
    const auto first = connectedSocket();
    const auto second = connectedSocket();
    QVERIFY(first && second);
    QTRY_COMPARE(server().connectionCount(), 2);
    // One socket closes in an orderly way, the other drops its connection without flushing. The
    // server has to notice both.
    first->disconnectFromHost();
    QTRY_COMPARE(server().connectionCount(), 1);
    second->abort();
    QTRY_COMPARE(server().connectionCount(), 0);
}

void ServiceTests::servesOnlyItsOwnUser_data()
{
    QTest::addColumn<qint64>("owner"); // -1: the connection is not in the kernel's table
    QTest::addColumn<bool>("served");
    QTest::newRow("the same user") << qint64(::getuid()) << true;
    // The row needs a user other than the one running the tests: 65534, or 0 when the tests
    // themselves run as 65534.
    QTest::newRow("another user") << qint64(::getuid() == 65534 ? 0 : 65534) << false;
    QTest::newRow("an owner not found") << qint64(-1) << false;
}

void ServiceTests::servesOnlyItsOwnUser()
{
    QFETCH(qint64, owner);
    QFETCH(bool, served);
    quint16 askedAboutPort = 0;
    ViewTreeServer::ConnectionRules rules;
    // Stands in for the kernel look-up, so a row can claim any owner without a second account. It
    // holds this function's variables by reference and must not run once the function has
    // returned; cleanup() stops the server before it replaces the rules.
    rules.peerOwner = [&](const QTcpSocket &connection) -> std::optional<uint> {
        askedAboutPort = connection.peerPort();
        // An unknown owner is handed on as an empty optional, which has to be refused just like a
        // foreign user.
        return owner < 0 ? std::nullopt : std::optional<uint>(uint(owner));
    };
    server().setConnectionRules(rules);

    const auto socket = connectedSocket();
    QVERIFY(socket);
    const quint16 clientPort = socket->localPort();
    // A served frametree ends in a close too, so the socket becomes unconnected in both cases and
    // the bytes received tell them apart.
    socket->write("frametree\n");
    if (served) {
        QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(socket->readAll().endsWith("\n"));
    } else {
        // Closed unanswered: another user never learns what the windows show.
        QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket->readAll(), QByteArray());
        QCOMPARE(server().connectionCount(), 0);
    }
    QCOMPARE(askedAboutPort, clientPort); // the look-up was about this connection
}

void ServiceTests::atMostEightConnectionsAtOnce()
{
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < ViewTreeServer::maximumConnections; ++i) {
        open.push_back(connectedSocket());
        QVERIFY(open.back());
    }
    // The server itself must hold all the places before the extra socket comes; that the clients
    // are connected does not prove it.
    QTRY_COMPARE(server().connectionCount(), ViewTreeServer::maximumConnections);
    const auto extra = connectedSocket();
    // The extra socket does get connected, since the kernel completes the handshake before the
    // server has a say. The refusal shows as a close afterwards.
    QVERIFY(extra);
    QTRY_COMPARE(extra->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(server().connectionCount(), ViewTreeServer::maximumConnections);
    for (const auto &socket : open) {
        socket->write("ping\n");
        QCOMPARE(readBytes(*socket, 5), QByteArray("pong\n"));
    }
    // A place that frees up is taken by the next connection.
    open.front()->disconnectFromHost();
    // The server has to notice the free place before the next socket comes, or that one would be
    // turned away as well.
    QTRY_COMPARE(server().connectionCount(), ViewTreeServer::maximumConnections - 1);
    const auto next = connectedSocket();
    QVERIFY(next);
    next->write("ping\n");
    QCOMPARE(readBytes(*next, 5), QByteArray("pong\n"));
}

void ServiceTests::idleConnectionsAreDropped()
{
    ViewTreeServer::ConnectionRules rules;
    rules.idleTimeout = std::chrono::milliseconds(1000);
    server().setConnectionRules(rules);
    const auto idle = connectedSocket();
    const auto busy = connectedSocket();
    QVERIFY(idle && busy);
    QTRY_COMPARE(server().connectionCount(), 2);
    QElapsedTimer waited;
    waited.start();
    // Commands keep a connection; silence for the idle time ends it.
    while (idle->state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 10000) {
        busy->write("ping\n");
        QCOMPARE(readBytes(*busy, 5), QByteArray("pong\n"));
        // Several pings fit into the one second allowed, so the busy connection does not fall
        // silent long enough to be dropped. The pause also runs the event loop, which the server
        // needs to act on its timeout.
        QTest::qWait(100);
    }
    QCOMPARE(idle->state(), QAbstractSocket::UnconnectedState);
    // The server began to count the idle time before this clock was started, so slightly less than
    // the full 1000 ms may show here.
    QVERIFY(waited.elapsed() >= 900);
    QCOMPARE(busy->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(server().connectionCount(), 1);
}

void ServiceTests::peerOwnerComesFromTheKernelsTable_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6);
}

void ServiceTests::peerOwnerComesFromTheKernelsTable()
{
    QFETCH(QHostAddress, address);
    QTcpServer listener;
    if (!listener.listen(address, 0))
        QSKIP("This machine does not listen on that loopback address.");
    QTcpSocket client;
    client.connectToHost(address, listener.serverPort());
    QVERIFY(client.waitForConnected(5000));
    QVERIFY(listener.waitForNewConnection(5000));
    // The listener is the parent of the socket it hands out. This pointer is declared after the
    // listener and so is destroyed first, which takes the socket off the listener's children
    // before the listener deletes them.
    const std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    QCOMPARE(LoopbackPeer::ownerOf(*accepted), std::optional<uint>(::getuid()));
    // Once the client has closed its end, no process holds it: the kernel lists it
    // under user 0 while it waits out its last packets, and it has no owner.
    client.close();
    // Makes sure that the client's end is really closed before the table is read again; close()
    // with unsent data would merely begin to close.
    QCOMPARE(client.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(LoopbackPeer::ownerOf(*accepted), std::nullopt);
}

void ServiceTests::peerOwnerIsTheFarEndsRow()
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        QSKIP("The table below is written as a little-endian kernel prints addresses.");
    // 127.0.0.1:52963 served to 127.0.0.1:40000 (user 65534), and the server's own end
    // of it (user 1000), which must not be taken for the peer's.
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:CEE3 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1 0 100 0 0 10 0\n"
        "   1: 0100007F:CEE3 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000        0 2 1 0 20 4 30 10 -1\n"
        "   2: 0100007F:9C40 0100007F:CEE3 01 00000000:00000000 00:00000000 00000000 65534        0 3 1 0 20 4 30 10 -1\n"
        "   3: 0100007F:9C42 0100007F:CEE3 06 00000000:00000000 03:00001770 00000000     0        0 0 3 0\n";
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The peer's row has the client as its local end and the server as its remote one: row 2, from
    // port 9C40 to port CEE3, user 65534. Row 1 is the same pair the other way round and would
    // give user 1000, so the order of the two ends matters.
    QCOMPARE(LoopbackPeer::ownerIn(table, loopback, 40000, loopback, 52963), std::optional<uint>(65534));
    // No row has port 40001 (9C41), and a neighbouring port must not be taken instead.
    QCOMPARE(LoopbackPeer::ownerIn(table, loopback, 40001, loopback, 52963), std::nullopt);
    // A far end its process closed (listed under user 0, with no inode) has no owner.
    QCOMPARE(LoopbackPeer::ownerIn(table, loopback, 40002, loopback, 52963), std::nullopt);
}

void ServiceTests::anotherUsersFloodCostsTheOwnerNothing()
{
    REQUIRE_PREREQUISITE(::getuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty(),
                         "Needs root and setpriv to connect as another user.");
    // Another user connects in a loop from many threads, on loopback only.
    QProcess flood;
    flood.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral(CONNECTION_FLOOD),
                                            QString::number(server().port()), QStringLiteral("60")});
    QVERIFY(flood.waitForStarted());
    // It says so once its first connection went through.
    QVERIFY(QTest::qWaitFor([&] { return flood.canReadLine() || flood.waitForReadyRead(100); }, 30000));
    QCOMPARE(flood.readLine(), QByteArray("flooding\n"));
    // Runs however the test is left, a failed check included, and before the process object is
    // destroyed, as it is declared after it. It closes the helper's input and kills the helper if
    // it has not ended ten seconds later.
    const auto endFlood = qScopeGuard([&] {
        flood.closeWriteChannel();
        if (!flood.waitForFinished(10000))
            flood.kill();
    });

    // How many of the flood's connections went through so far.
    const auto floodSoFar = [&flood] {
        // A question mark asks the helper for one line with its count. The loop waits until a
        // whole line is there, or gives up when nothing more comes.
        flood.write("?");
        while (!flood.canReadLine() && flood.waitForReadyRead(30000)) {
        }
        const QByteArray line = flood.readLine().trimmed();
        // "connected " is ten characters long, so "connected 1234" gives 1234. A line of another
        // form gives -1, which fails the checks on both counts.
        return line.startsWith("connected ") ? line.mid(10).toLong() : -1;
    };
    const long floodBefore = floodSoFar();
    QVERIFY(floodBefore > 0);

    // The owner's pings, from a thread of their own while this one serves them.
    constexpr int pings = 100;
    QStringList failures; // written by the pinging thread only until it is done
    std::atomic<bool> done{false};
    // The port is read here, in the main thread, and copied into the lambda, so the new thread
    // does not touch the server object.
    std::thread owner([&, port = server().port()] {
        for (int i = 0; i < pings; ++i) {
            // The socket is made in the thread that uses it and works with blocking waits, since
            // no event loop runs there. Each ping is a new connection and so has to get past the
            // flood anew.
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (!socket.waitForConnected(10000) || socket.write("ping\n") != 5) {
                failures << QStringLiteral("ping %1 not connected: %2").arg(i).arg(socket.errorString());
                continue;
            }
            QByteArray reply;
            // A reply may come in pieces. The loop ends with five bytes, or when a wait fails
            // because time ran out or the connection was closed; a short reply is then recorded
            // below.
            while (reply.size() < 5 && socket.waitForReadyRead(10000))
                reply += socket.readAll();
            if (reply != "pong\n")
                failures << QStringLiteral("ping %1 answered '%2': %3").arg(i).arg(QString::fromLatin1(reply), socket.errorString());
        }
        done = true;
    });
    // The event loop has to run here, because the server answers the pings from this thread. A
    // bare join() would leave the pings without an answer.
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 300000));
    // After the join the other thread can no longer write to the list of failures, so it may be
    // read below.
    owner.join();
    QCOMPARE(flood.state(), QProcess::Running); // it floods until told to stop: it did not fail on the way
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // The flood went on all the while: more of its connections went through meanwhile (how
    // many, against the owner's, is the machine's to say).
    const long floodAfter = floodSoFar();
    QVERIFY2(floodAfter > floodBefore, qPrintable(QStringLiteral("%1 then %2").arg(floodBefore).arg(floodAfter)));
}

void ServiceTests::stopClosesEveryConnection()
{
    const auto first = connectedSocket();
    const auto second = connectedSocket();
    QVERIFY(first && second);
    QTRY_COMPARE(server().connectionCount(), 2);
    server().stop();
    // Checked without waiting: stop() has to let go of its connections before it returns. The
    // clients learn of it through the event loop, so their states are polled.
    QCOMPARE(server().connectionCount(), 0);
    QVERIFY(!server().isListening());
    QTRY_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(second->state(), QAbstractSocket::UnconnectedState);
}

void ServiceTests::secondStartChangesNothing()
{
    const quint16 port = server().port();
    // The server listens already, so this start is ignored although it names another port.
    server().start(ViewTreeServer::defaultPort);
    QCOMPARE(server().port(), port);
}

void ServiceTests::listensOnLoopbackOnly()
{
    QVERIFY(connectedSocket(QHostAddress::LocalHost));
    QTcpServer probe;
    // Trying to listen shows whether the machine has an IPv6 loopback at all. Where it has one,
    // the service must answer there too.
    if (probe.listen(QHostAddress::LocalHostIPv6, 0))
        QVERIFY(connectedSocket(QHostAddress::LocalHostIPv6));

    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    int tried = 0;
    for (const QHostAddress &address : addresses) {
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        QTcpSocket socket;
        socket.connectToHost(address, server().port());
        // A refusal and two seconds without an answer both count as not reachable.
        QVERIFY2(!socket.waitForConnected(2000), qPrintable(address.toString()));
        ++tried;
    }
    // Without an address to try the loop has proved nothing, so the test is reported as skipped
    // and not as passed.
    if (tried == 0)
        QSKIP("This machine has no address besides loopback to try.");
}

void ServiceTests::takenPortMovesToTheNext()
{
    // init() has started the server, and a start is ignored while it listens, so it has to be
    // stopped first.
    server().stop();
    // Holds the port just below the ceiling, 52972. The first attempt fails there and the next
    // one, 52973, is the ceiling itself, which may still be used.
    const auto blocker = takePort(ViewTreeServer::retryCeiling - 1);
    if (!blocker)
        QSKIP("The port below the retry ceiling is taken by another process.");
    // Expected messages have to be announced before they are logged. Qt Test fails a test whose
    // announced message does not come, so these two lines check the log as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ViewTreeServer\\] listener failed on port 52972: .+")));
    QTest::ignoreMessage(QtInfoMsg, "[ViewTreeServer] listening on port 52973");
    server().start(ViewTreeServer::retryCeiling - 1);
    if (!server().isListening())
        QSKIP("The retry ceiling's port is taken by another process.");
    QCOMPARE(server().port(), ViewTreeServer::retryCeiling);
}

void ServiceTests::noRetryPastTheCeiling()
{
    server().stop();
    // With the ceiling itself taken there is no port left to move to: start() logs the failure and
    // gives up.
    const auto blocker = takePort(ViewTreeServer::retryCeiling);
    if (!blocker)
        QSKIP("The retry ceiling's port is taken by another process.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ViewTreeServer\\] listener failed on port 52973: .+")));
    server().start(ViewTreeServer::retryCeiling);
    QVERIFY(!server().isListening());
    // The failed listener stays until stop(): a further start is ignored.
    server().start(0);
    QVERIFY(!server().isListening());
    // stop() clears the failed listener away, and after that a start takes effect again.
    server().stop();
    server().start(0);
    QVERIFY(server().isListening());
}

void ServiceTests::startsOnlyWhenAsked()
{
    server().stop();
    // A variable that is missing and one set to 0 both mean that nobody asked for the service.
    qunsetenv(ViewTreeServer::requestVariable);
    QVERIFY(!ViewTreeServer::startIfRequested());
    qputenv(ViewTreeServer::requestVariable, "0");
    QVERIFY(!ViewTreeServer::startIfRequested());
    QVERIFY(!server().isListening());
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    qunsetenv(ViewTreeServer::requestVariable);
}

void ServiceTests::clientIgnoresRequestsBeforeItIsConnected()
{
    ViewTreeClient client;
    int calls = 0;
    client.onNodesReceived = [&](const QList<ViewNode> &) { ++calls; };
    client.requestViewTree();
    client.connectTo(QStringLiteral("127.0.0.1"), server().port());
    QVERIFY(!client.isConnected());
    // No event loop has run since connectTo(), so the connection is still being made. A request at
    // this point is dropped, as is the one before connectTo(); neither is kept for later.
    client.requestViewTree();
    QTRY_VERIFY(client.isConnected());
    // Gives a reply the time to arrive, should a request have been sent after all; without the
    // pause the count would be 0 in any case.
    QTest::qWait(50);
    QCOMPARE(calls, 0);
}

void ServiceTests::clientReceivesTreeAndHitTest()
{
    Fixture::NotesPane window;
    auto *button = new QPushButton(QStringLiteral("Save"), &window);
    button->setGeometry(10, 20, 80, 30);
    window.setGeometry(100, 100, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A window's node id is "w" and its native window id. Children add their index to it, so the
    // button is this id with "-0" behind it.
    const QString windowId = QStringLiteral("w") + QString::number(quint64(window.winId()));

    ViewTreeClient client;
    client.connectTo(QStringLiteral("127.0.0.1"), server().port());
    QTRY_VERIFY(client.isConnected());

    std::optional<QList<ViewNode>> taken;
    bool replacedCalled = false;
    // Replies come through the event loop, so the callbacks here run inside the QTRY macros and
    // not within the request itself.
    client.onNodesReceived = [&](const QList<ViewNode> &nodes) { taken = nodes; };
    client.requestViewTree();
    // The callback in effect at the request receives its reply.
    client.onNodesReceived = [&](const QList<ViewNode> &) { replacedCalled = true; };
    QTRY_VERIFY(taken);
    QVERIFY(!replacedCalled);
    QCOMPARE(taken->size(), 1);
    QCOMPARE(taken->first().id(), windowId);
    QCOMPARE(taken->first().children()->first().className(), QStringLiteral("QPushButton"));

    const double height = QGuiApplication::primaryScreen()->geometry().height();
    std::optional<HitTestResult> hit;
    client.onHitTestResult = [&](const HitTestResult &result) { hit = result; };
    // The point counts from the bottom left of the screen, so this one is 130 below the top. The
    // button starts at (110, 120) from the top left, window and button offsets added, and is 80 by
    // 30, so (120.5, 130) lies inside it.
    client.hitTest(QPointF(120.5, height - 130));
    QTRY_VERIFY(hit);
    QCOMPARE(hit->nodeId, std::optional<QString>(windowId + QStringLiteral("-0")));

    hit.reset();
    client.hitTest(QPointF(5, 5));
    QTRY_VERIFY(hit);
    // A miss is reported too, as a result with none of its fields set. The callback runs either
    // way.
    QVERIFY(!hit->nodeId && !hit->className && !hit->frame);

    window.hide();
    // Without the reset the list from the first request would satisfy the wait below at once.
    taken.reset();
    client.onNodesReceived = [&](const QList<ViewNode> &nodes) { taken = nodes; };
    client.requestViewTree();
    QTRY_VERIFY(taken);
    // A hidden window is left out of the walk, and an empty tree still arrives as an empty list.
    QVERIFY(taken->isEmpty());
}

void ServiceTests::clientReconnects()
{
    ViewTreeClient client;
    client.connectTo(QStringLiteral("127.0.0.1"), server().port());
    // Connects again while the first attempt is still under way. The server must end up with one
    // connection, not two.
    client.connectTo(QStringLiteral("127.0.0.1"), server().port());
    QTRY_VERIFY(client.isConnected());
    QTRY_COMPARE(server().connectionCount(), 1);

    client.disconnectFromService();
    // The client counts as disconnected at once, while the server hears of it through the event
    // loop and is polled.
    QVERIFY(!client.isConnected());
    QTRY_COMPARE(server().connectionCount(), 0);
    client.connectTo(QStringLiteral("127.0.0.1"), server().port());
    QTRY_VERIFY(client.isConnected());
    bool answered = false;
    client.onNodesReceived = [&](const QList<ViewNode> &) { answered = true; };
    client.requestViewTree();
    QTRY_VERIFY(answered);

    // A service that goes away leaves the client without a connection.
    server().stop();
    QTRY_VERIFY(!client.isConnected());
}
