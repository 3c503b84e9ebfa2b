/*
 * Checks how a later launch hands its files to the instance already running. The first tests cover
 * the pure parts: turning command-line arguments into file URLs, and encoding and decoding the
 * message, a length header followed by a JSON list. The others use real sockets in temporary
 * folders, with the later launch either as a separate process or as a second object on the same
 * thread. That difference matters, because the running instance can answer only while this thread
 * turns its event loop.
 */
#include "ShellTests.h"

#include "Shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace Tessaryn;

namespace {

// Builds a message by hand: four bytes of big-endian length, then the body. A negative
// `claimedLength` means the true size; any other value is written as it is, so a header that lies
// can be made. For the nine bytes of `["/a.md"]` with 3 claimed, the header is 00 00 00 03.
QByteArray framed(const QByteArray &body, qsizetype claimedLength = -1)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(claimedLength < 0 ? body.size() : claimedLength), header.data());
    return header + body;
}

// Paths are taken as given, trailing slash included, so an expected folder has to be written with
// its slash.
QList<QUrl> files(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

} // namespace

void SingleInstanceTests::commandLineFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    // Relative names are resolved against the given folder and cleaned: `sub/../b.md` in
    // `/work/dir` becomes `/work/dir/b.md`. The folder need not exist.
    QTest::newRow("relative") << QStringList{"notes.md", "sub/../b.md"} << QStringList{"/work/dir/notes.md", "/work/dir/b.md"};
    QTest::newRow("absolute") << QStringList{"/home/u/x.md"} << QStringList{"/home/u/x.md"};
    QTest::newRow("file URLs") << QStringList{"file:///home/u/My%20Notes.md", "file://localhost/tmp/a.md"}
                               << QStringList{"/home/u/My Notes.md", "/tmp/a.md"};
    // An empty argument must be dropped rather than resolved to the working folder itself. A file
    // URL counts as local only without a host or with `localhost`, so the one naming `remote-host`
    // goes too.
    QTest::newRow("other schemes and empty arguments")
        << QStringList{"https://example.org/a.md", "", "tessaryn://draft", "file://remote-host/share/a.md"} << QStringList{};
}

void SingleInstanceTests::commandLineFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QCOMPARE(SingleInstance::localFiles(arguments, QStringLiteral("/work/dir")), files(expected));
}

// A folder named on the command line arrives as a folder URL, as the desktop hands
// folders over, so its tab shows the folder instead of trying to edit it.
void SingleInstanceTests::commandLineFoldersAreMarked()
{
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
    QFile note(work.filePath(QStringLiteral("a.md")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    const QString folder = work.filePath(QStringLiteral("folder"));
    // The first three name the same folder in different ways and must give the same URL: the slash
    // is added where it is absent and not doubled where it is present. `missing` does not exist,
    // so it is passed on unmarked instead of being dropped.
    const QStringList arguments{QStringLiteral("folder"), folder + QStringLiteral("/"),
                                QUrl::fromLocalFile(folder).toString(), QStringLiteral("a.md"), QStringLiteral("missing")};
    QCOMPARE(SingleInstance::localFiles(arguments, work.path()),
             files({folder + "/", folder + "/", folder + "/", work.filePath(QStringLiteral("a.md")),
                    work.filePath(QStringLiteral("missing"))}));
}

void SingleInstanceTests::messageReading_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("round trip") << SingleInstance::encode(files({"/a/b.md", "/c d.md"})) << true
                                << QStringList{"/a/b.md", "/c d.md"};
    QTest::newRow("no files") << SingleInstance::encode({}) << true << QStringList{};
    QTest::newRow("folder mark kept") << SingleInstance::encode(files({"/a/folder/", "/"})) << true
                                      << QStringList{"/a/folder/", "/"};
    // Bad entries cost only themselves: the relative path, the number and the empty string go,
    // while `/x/../y.md` is cleaned to `/y.md`. The rows below, where the message as a whole is
    // wrong, are refused entirely.
    QTest::newRow("relative and odd entries are dropped")
        << framed(R"(["rel.md", "/ok.md", 3, "", "/x/../y.md"])") << true << QStringList{"/ok.md", "/y.md"};
    QTest::newRow("not a list") << framed(R"({"path": "/a.md"})") << false << QStringList{};
    QTest::newRow("not JSON") << framed("/a.md") << false << QStringList{};
    QTest::newRow("length disagrees") << framed(R"(["/a.md"])", 3) << false << QStringList{};
    // The body alone has the maximum size, so with its header the message is four bytes over. The
    // length it claims is true.
    QTest::newRow("too large") << framed(QByteArray(SingleInstance::maxMessageSize, ' ')) << false << QStringList{};
    // Two bytes, fewer than the header needs.
    QTest::newRow("no header") << QByteArray("[]") << false << QStringList{};
}

void SingleInstanceTests::messageReading()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, accepted);
    QFETCH(QStringList, expected);
    const std::optional<QList<QUrl>> decoded = SingleInstance::decode(message);
    // An empty list and a refused message are different results: "no files" decodes to a list
    // without entries, a bad message to no value at all.
    QCOMPARE(decoded.has_value(), accepted);
    if (decoded)
        QCOMPARE(*decoded, files(expected));
}

void SingleInstanceTests::secondLaunchHandsOverItsFiles()
{
    QTemporaryDir folder;
    SingleInstance running(folder.filePath(QStringLiteral("instance")));
    QVERIFY(running.listen());
    // The socket is the user's alone.
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("instance"))).permissions() & (QFile::WriteOther | QFile::WriteGroup),
             QFile::Permissions());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    QProcess later;
    // The later launch resolves `notes.md` against its own working folder, so this decides which
    // path must arrive.
    later.setWorkingDirectory(folder.path());
    later.start(QStringLiteral(SHELL_SECOND_LAUNCH),
                {folder.filePath(QStringLiteral("instance")), QStringLiteral("notes.md"), QStringLiteral("https://example.org/x")});
    QVERIFY(later.waitForStarted());
    // Polls instead of blocking in `waitForFinished`: the running instance lives on this thread
    // and can take the files only while the event loop turns, and the later process waits for
    // that.
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().value<QList<QUrl>>(), files({folder.filePath(QStringLiteral("notes.md"))}));
}

void SingleInstanceTests::secondLaunchWithoutInstanceSaysSo()
{
    QTemporaryDir folder;
    QProcess later;
    later.start(QStringLiteral(SHELL_SECOND_LAUNCH), {folder.filePath(QStringLiteral("instance")), QStringLiteral("/a.md")});
    // Blocking is fine here, as no instance on this thread has to answer.
    QVERIFY(later.waitForFinished(10000));
    QCOMPARE(later.exitCode(), 1);
}

void SingleInstanceTests::socketOfADeadProcessIsReplaced()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance"));
    // A socket file nobody listens on, as a crashed process leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Copies the path without its terminator; the zeroed structure supplies it. The path has to be
    // shorter than `sun_path`.
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. Since
    // `listen` was never called, connections to it are refused.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    SingleInstance instance(path);
    QCOMPARE(instance.forwardToRunningInstance({}, 500), SingleInstance::HandOver::noneRunning);
    // Finding nobody behind the file, `start` replaces it and listens. The launch that follows
    // proves that the new socket really serves.
    QCOMPARE(instance.start({}, 500), SingleInstance::Start::runHere);
    QVERIFY(instance.isListening());
    QSignalSpy received(&instance, &SingleInstance::filesReceived);
    QProcess later;
    later.start(QStringLiteral(SHELL_SECOND_LAUNCH), {path});
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.size(), 1);
    QVERIFY(received.first().first().value<QList<QUrl>>().isEmpty()); // shown, nothing to open
}

void SingleInstanceTests::laterListenerLeavesTheFirstAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance"));
    SingleInstance first(path);
    QVERIFY(first.listen());
    SingleInstance second(path); // started at the same moment, lost the race
    QVERIFY(!second.listen());
    QVERIFY(first.isListening());
    QVERIFY(QFileInfo::exists(path));
}

void SingleInstanceTests::runningInstanceThatDoesNotAnswerIsLeftAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance"));
    SingleInstance busy(path);
    QVERIFY(busy.listen());
    // The running instance does not turn its event loop while the later launch waits
    // (both live on this thread): it takes the connection but never answers.
    SingleInstance later(path);
    // The system completes the connection for a listening socket before the server accepts it, so
    // connecting works and only the answer is absent. After 300 ms that must give `notResponding`,
    // not `noneRunning`, which would let the launch replace a live socket.
    QCOMPARE(later.forwardToRunningInstance(files({QStringLiteral("/a.md")}), 300), SingleInstance::HandOver::notResponding);
    QCOMPARE(later.start(files({QStringLiteral("/a.md")}), 300), SingleInstance::Start::notResponding);
    QVERIFY(!later.isListening());
    QVERIFY(busy.isListening());
    QVERIFY(QFileInfo::exists(path));
}

void SingleInstanceTests::somethingElseAtTheSocketPathStopsTheLaunch_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("a file") << false;
    QTest::newRow("a folder") << true;
}

void SingleInstanceTests::somethingElseAtTheSocketPathStopsTheLaunch()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    if (folder) {
        // The inner folder makes `instance` non-empty and lets the end of the test see that its
        // contents survived.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("instance/inside")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("data\n");
    }
    {
        SingleInstance launch(path);
        // Announces the expected warning; Qt Test fails the test if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not listen for later launches at ")));
        QCOMPARE(launch.start(files({QStringLiteral("/a.md")}), 300), SingleInstance::Start::pathTaken);
        QVERIFY(!launch.isListening());
        QVERIFY(launch.isPathTaken());
    }
    // Left exactly as it was, also once the launch has ended.
    const QFileInfo info(path);
    // The launch was destroyed at the end of the block above, so these checks also cover its
    // cleanup, which must not delete what it did not create.
    QCOMPARE(info.isDir(), folder);
    if (folder) {
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("instance/inside"))).isDir());
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("data\n"));
    }
}
