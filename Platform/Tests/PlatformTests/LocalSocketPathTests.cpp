/*
 * Checks what LocalSocketPath clears away before a server listens: a socket left behind goes,
 * while a user's file, folder or link stays and a reason is given. Each row puts one kind of
 * occupant at the same path, calls clearForListening once, then looks at what is left.
 */
#include "PlatformTests.h"

#include "Platform/LocalSocketPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Platform;

namespace {

enum class Occupant { nothing, file, folder, linkToFile, staleSocket };

// A socket file as a server that ended without cleaning up leaves it.
bool leaveStaleSocket(const QString &path)
{
    // Binding creates the socket file, and closing the descriptor does not remove it, so the path
    // stays taken with nobody listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The name must be shorter than the field, so that the zeroed address keeps a final null byte.
    if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Lets Qt Test hold the enum in a table column.
Q_DECLARE_METATYPE(Occupant)

void LocalSocketPathTests::onlyAStaleSocketIsRemoved_data()
{
    QTest::addColumn<Occupant>("occupant");
    QTest::addColumn<bool>("free");
    QTest::newRow("nothing there") << Occupant::nothing << true;
    QTest::newRow("a user's file") << Occupant::file << false;
    QTest::newRow("a folder") << Occupant::folder << false;
    QTest::newRow("a link to a user's file") << Occupant::linkToFile << false;
    QTest::newRow("a socket left by an earlier run") << Occupant::staleSocket << true;
}

void LocalSocketPathTests::onlyAStaleSocketIsRemoved()
{
    QFETCH(Occupant, occupant);
    QFETCH(bool, free);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("important.md"));
    const QString target = dir.filePath(QStringLiteral("target.md"));
    // For a link, the content is written to and later read from its target, so a removal that
    // followed the link would be noticed.
    QFile note(occupant == Occupant::linkToFile ? target : path);
    switch (occupant) {
    case Occupant::nothing:
        break;
    case Occupant::file:
    case Occupant::linkToFile:
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("# Notes\n");
        note.close();
        if (occupant == Occupant::linkToFile)
            QVERIFY(QFile::link(target, path));
        break;
    case Occupant::folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Occupant::staleSocket:
        QVERIFY(leaveStaleSocket(path));
        break;
    }

    QString refusal;
    QCOMPARE(LocalSocketPath::clearForListening(path, &refusal), free);
    // A reason is given exactly when the path is refused.
    QCOMPARE(refusal.isEmpty(), free);
    if (free) {
        // exists() follows links, so a link with no target needs the second check.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        return;
    }
    QVERIFY(QFileInfo(path).exists());
    if (occupant != Occupant::folder) {
        QVERIFY(note.open(QIODevice::ReadOnly));
        QCOMPARE(note.readAll(), QByteArray("# Notes\n"));
    }
    // A link must still be a link, not replaced by a copy of its target.
    QCOMPARE(QFileInfo(path).isSymLink(), occupant == Occupant::linkToFile);
}
