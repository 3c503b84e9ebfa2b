#include "Shell/SingleInstance.h"

#include "Shell/LaunchStop.h"

#include "Platform/AppIdentity.h"
#include "Platform/FileURLs.h"
#include "Platform/LocalSocketPath.h"
#include "Platform/Log.h"
#include "Platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace Tessaryn {
namespace {

constexpr char acknowledgement = 'k';
constexpr int headerSize = 4;
constexpr int readTimeoutMs = 5000;
constexpr int probeTimeoutMs = 500;

const Platform::Logger &instanceLog()
{
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), QStringLiteral("single-instance"));
    return log;
}

// Whether the process at the other end of the socket runs as this user.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

// After a failed connection: whether nobody listens on the socket (there is none, or
// a process that died left it), as opposed to a listener that did not take the call.
bool nobodyListens(const QLocalSocket &socket)
{
    return socket.error() == QLocalSocket::ServerNotFoundError || socket.error() == QLocalSocket::ConnectionRefusedError;
}

// The hand-over keeps the folder mark that the launching process put on a folder.
std::optional<QUrl> absoluteLocalFile(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    return Platform::FileURLs::fileURL(QDir::cleanPath(path), path.endsWith(u'/'));
}

// A file named on the command line, marked as a folder when the disk holds one there,
// as the desktop hands folders over: a folder's tab then shows the folder instead of
// trying to edit it.
QUrl commandLineFile(const QString &path)
{
    return Platform::FileURLs::fileURLOnDisk(QDir::cleanPath(path));
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    return Platform::StandardFolders::privateTempFolder() + QStringLiteral("/instance");
}

QList<QUrl> SingleInstance::localFiles(const QStringList &arguments, const QString &workingDirectory)
{
    QList<QUrl> files;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const std::optional<QString> path = Platform::FileURLs::localPath(QUrl(argument));
            if (path && !path->isEmpty())
                files << commandLineFile(*path);
            continue;
        }
        if (argument.contains(QLatin1String("://")))
            continue; // another scheme: not a file on this machine
        files << commandLineFile(QDir(workingDirectory).absoluteFilePath(argument));
    }
    return files;
}

QByteArray SingleInstance::encode(const QList<QUrl> &files)
{
    QJsonArray paths;
    for (const QUrl &file : files) {
        if (file.isLocalFile())
            paths.append(file.toLocalFile());
    }
    const QByteArray body = QJsonDocument(paths).toJson(QJsonDocument::Compact);
    QByteArray message(headerSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

std::optional<QList<QUrl>> SingleInstance::decode(const QByteArray &message)
{
    if (message.size() < headerSize || message.size() > maxMessageSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(message.constData());
    if (qsizetype(length) != message.size() - headerSize)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.mid(headerSize), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QUrl> files;
    for (const QJsonValue &value : document.array()) {
        if (const std::optional<QUrl> file = absoluteLocalFile(value.toString()))
            files << *file;
    }
    return files;
}

SingleInstance::HandOver SingleInstance::forwardToRunningInstance(const QList<QUrl> &files, int timeoutMs)
{
    if (!socketFolderExists())
        return HandOver::noneRunning; // nothing can listen where there is no folder
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return nobodyListens(socket) ? HandOver::noneRunning : HandOver::notResponding;
    // Connected: a process listens. From here on, no answer means it does not respond.
    socket.write(encode(files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOver::notResponding;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return HandOver::notResponding;
    }
    return socket.read(1) == QByteArray(1, acknowledgement) ? HandOver::handedOver : HandOver::notResponding;
}

SingleInstance::Start SingleInstance::start(const QList<QUrl> &files, int timeoutMs)
{
    const auto handOver = [&]() -> std::optional<Start> {
        switch (forwardToRunningInstance(files, timeoutMs)) {
        case HandOver::handedOver:
            return Start::handedOver;
        case HandOver::notResponding:
            return Start::notResponding;
        case HandOver::noneRunning:
            return std::nullopt;
        }
        return std::nullopt;
    };
    if (const std::optional<Start> started = handOver())
        return *started;
    if (listen())
        return Start::runHere;
    if (m_pathTaken)
        return Start::pathTaken;
    // Another launch started listening first; or the socket cannot be made, and a
    // process that later launches cannot reach must not run: they would run beside it.
    if (const std::optional<Start> started = handOver())
        return *started;
    return m_listenFailure.isEmpty() ? Start::runHere : Start::cannotListen;
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    if (!socketFolderExists()) {
        m_listenFailure = tr("its folder cannot be made");
        instanceLog().error(QStringLiteral("Could not listen for later launches at %1: %2").arg(m_socketPath, m_listenFailure));
        return false;
    }
    // Another launch may have started listening since this one looked: the socket
    // is only taken over when nobody answers on it (a process that died left it).
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(probeTimeoutMs)) {
        probe.abort();
        return false;
    }
    if (!nobodyListens(probe))
        return false; // a process listens but is too busy to take the connection
    // The server puts its socket in place by renaming over the path, which would
    // replace a user's file: the path is cleared first, and only of a dead socket.
    QString refusal;
    m_pathTaken = !Platform::LocalSocketPath::clearForListening(m_socketPath, &refusal);
    if (m_pathTaken) {
        instanceLog().error(QStringLiteral("Could not listen for later launches at %1: %2").arg(m_socketPath, refusal));
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_listenFailure = m_server->errorString();
        instanceLog().error(QStringLiteral("Could not listen for later launches at %1: %2").arg(m_socketPath, m_listenFailure));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

bool SingleInstance::socketFolderExists() const
{
    return QFileInfo(QFileInfo(m_socketPath).path()).isDir();
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::stopListening()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            instanceLog().error(QStringLiteral("Refused a hand-over from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A launch that connects and then says nothing is dropped.
        QTimer::singleShot(readTimeoutMs, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < headerSize)
        return;
    const QByteArray header = socket->peek(headerSize);
    const qsizetype total = headerSize + qsizetype(qFromBigEndian<quint32>(header.constData()));
    if (total > maxMessageSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < total)
        return;
    const std::optional<QList<QUrl>> files = decode(socket->read(total));
    if (!files) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, acknowledgement));
    socket->flush();
    socket->disconnectFromServer();
    emit filesReceived(*files);
}

void SingleInstance::reportNotResponding()
{
    LaunchStop::report(tr("%1 is already running but not responding.").arg(QLatin1String(Platform::appName)),
                        tr("Wait until it responds, or quit it, then try again."));
}

void SingleInstance::reportCannotListen() const
{
    LaunchStop::report(tr("%1 can’t start because it cannot make its socket at “%2” (%3).")
                           .arg(QLatin1String(Platform::appName), m_socketPath, m_listenFailure),
                       tr("Later launches reach the running %1 through that socket. Make sure the folder named by "
                          "XDG_RUNTIME_DIR, or else your cache folder, is yours and can be written, then try again.")
                           .arg(QLatin1String(Platform::appName)));
}

void SingleInstance::reportPathTaken() const
{
    LaunchStop::report(tr("%1 can’t start because “%2” is in the way.").arg(QLatin1String(Platform::appName), m_socketPath),
                        tr("%1 keeps the socket that later launches reach at that place, and something else is there. "
                           "Move it elsewhere, then try again.")
                            .arg(QLatin1String(Platform::appName)));
}

} // namespace Tessaryn
