#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace Tessaryn {

// Keeps one running process per user: a later launch hands its files to the running
// one over a local socket and exits. The socket lives in the user's private runtime
// folder, is created for the user only, and a connection from another user is
// refused; only absolute local file paths are taken. GUI thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // <private runtime folder>/instance.
    static QString defaultSocketPath();

    enum class HandOver {
        handedOver,    // the running instance took the files: this process exits
        noneRunning,   // nobody listens on the socket
        notResponding, // a process listens but did not answer in time
    };
    // Hands the files to a running instance and waits for its answer.
    HandOver forwardToRunningInstance(const QList<QUrl> &files, int timeoutMs = 5000);
    // Starts answering later launches; false when the socket cannot be made (see
    // listenFailure()), when another process listens on it, answering or not (this
    // process should hand its files to it), or when something other than a socket is
    // at the path (see isPathTaken()). Only a socket left by a process that died is
    // replaced.
    bool listen();
    // Whether the last listen() found a file, a folder or a link at the socket's
    // path, which it left as it was.
    bool isPathTaken() const { return m_pathTaken; }
    // Why the last listen() could not make the socket; empty when it did, or did not try.
    QString listenFailure() const { return m_listenFailure; }
    QString socketPath() const { return m_socketPath; }

    enum class Start { runHere, handedOver, notResponding, pathTaken, cannotListen };
    // What a launch does: hands its files to the running instance, or becomes the
    // instance that later launches reach; a running instance that does not answer
    // is left alone (this process must not run beside it on the same files), and
    // so is anything but a socket at the path; and a process whose socket cannot be
    // made does not run: later launches could not reach it and would run beside it.
    Start start(const QList<QUrl> &files, int timeoutMs = 5000);
    // Tells the user, on the console and in an alert where there is a display, that
    // the running instance did not answer and what to do.
    static void reportNotResponding();
    // Tells the user, the same way, that something else is at the socket's path.
    void reportPathTaken() const;
    // Tells the user, the same way, that the socket could not be made, and why.
    void reportCannotListen() const;
    bool isListening() const;
    // Stops answering later launches (before this process starts its successor).
    void stopListening();

    // The files named on a command line: paths (relative to the working directory)
    // and file URLs; anything else (another scheme, an empty argument) is left out.
    // A folder on disk comes with the folder mark (a trailing "/").
    static QList<QUrl> localFiles(const QStringList &arguments, const QString &workingDirectory);

    // The message form of a hand-over, and its strict reading: a list of absolute
    // local paths, at most maxMessageSize bytes; none for anything else. Entries
    // that are not absolute local paths are dropped.
    static constexpr qsizetype maxMessageSize = 1 << 20;
    static QByteArray encode(const QList<QUrl> &files);
    static std::optional<QList<QUrl>> decode(const QByteArray &message);

signals:
    // A later launch handed over its files (possibly none: it only asked to be shown).
    void filesReceived(const QList<QUrl> &files);

private:
    bool socketFolderExists() const;
    void accept();
    void read(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    bool m_pathTaken = false;
    QString m_listenFailure;
};

} // namespace Tessaryn
