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

    // Hands the files to a running instance and waits for its answer; true when it
    // took them (this process should then exit). False when none is running.
    bool forwardToRunningInstance(const QList<QUrl> &files, int timeoutMs = 5000);
    // Starts answering later launches; false when the socket cannot be made (this
    // process then runs on its own) or when another process started listening first
    // (this process should hand its files to it). A socket left by a process that
    // died is replaced.
    bool listen();
    bool isListening() const;
    // Stops answering later launches (before this process starts its successor).
    void stopListening();

    // The files named on a command line: paths (relative to the working directory)
    // and file URLs; anything else (another scheme, an empty argument) is left out.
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
    void accept();
    void read(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};

} // namespace Tessaryn
