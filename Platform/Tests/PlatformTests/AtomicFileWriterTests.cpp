/*
 * Checks that AtomicFileWriter either puts the whole new content in a file's place or leaves what
 * stood there as it was. The tests run on real files in a fresh temporary folder, or on a small
 * mounted disk that is filled up. They compare content, mode, inode and error, and many also look
 * for temporary files left beside the target. The save that states what it expects is raced
 * through a hook called before the replacing, and the cleaning of old temporaries is tried against
 * a second process that holds a lock. Umask, size limit, signal handler and hook belong to the
 * whole process, so the tests that change them put them back.
 */
#include "AtomicFileWriterTests.h"

#include "Platform/AtomicFileWriter.h"
#include "Platform/FileStamp.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>

using Platform::AtomicFileWriter;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Names the writer's temporary files still in the folder; an empty list means it cleaned up. The
// names start with a dot, so without QDir::Hidden the list would be empty whatever was left.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*tessaryn-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// A rename brings in a new inode, and mode and extended attributes belong to the inode, so they
// survive only if the writer carries them over to the new file.
void AtomicFileWriterTests::replacesContentKeepingModeAndUserAttributes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.md"));
    writeFile(path, "old text");
    // With the common umask 022 a new file would get 0644, so 0640 shows that the mode was taken
    // from the old file.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // The length 4 leaves out the terminating zero, and the same 4 is expected back below. On a
    // file system without user attributes this call fails and ends the test here.
    QCOMPARE(::setxattr(QFile::encodeName(path).constData(), "user.org.tessaryn.Tessaryn.icon#S", "star", 4, 0), 0);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    const auto result = AtomicFileWriter::write(path, "new text ✓");
    QVERIFY2(result.ok, qPrintable(result.errorString));

    QCOMPARE(readFile(path), QByteArray("new text ✓"));
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    // The mask 07777 drops the file type and keeps the permission bits together with setuid,
    // setgid and sticky.
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    // Both files exist until the rename, so the new one cannot have been given the old one's inode
    // number.
    QVERIFY(after.st_ino != before.st_ino); // replaced by rename, not rewritten in place
    char value[16] = {};
    QCOMPARE(::getxattr(QFile::encodeName(path).constData(), "user.org.tessaryn.Tessaryn.icon#S", value, sizeof value), ssize_t(4));
    QCOMPARE(QByteArray(value, 4), QByteArray("star"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// A rename onto the link's own path would put a regular file where the link was, so the writer has
// to find the target and replace that.
void AtomicFileWriterTests::writesThroughASymbolicLink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.md"));
    const QString link = dir.filePath(QStringLiteral("link.md"));
    writeFile(target, "before");
    QVERIFY(QFile::link(target, link));

    QVERIFY(AtomicFileWriter::write(link, "after").ok);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("after"));
}

void AtomicFileWriterTests::aNoteSaveWritesOnlyOverWhatItExpects_data()
{
    // What stands in the note's place as it was seen, what another program does to it after
    // that (before the save takes its place), and what the save expects there.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("expects");
    QTest::addColumn<bool>("written");
    QTest::newRow("the file as seen") << "file" << "" << "file" << true;
    QTest::newRow("the file written in place meanwhile") << "file" << "write" << "file" << false;
    // The same path then leads to a new inode, unlike the row above, where the file grows from the
    // 4 bytes of "seen" to the 6 of "theirs".
    QTest::newRow("the file replaced meanwhile") << "file" << "replace" << "file" << false;
    QTest::newRow("a link put in its place meanwhile") << "file" << "link" << "file" << false;
    // Nothing changes meanwhile, and the stamp handed over is the target's own, so the refusal has
    // to come from a link standing where the kind says file.
    QTest::newRow("a link where a file was seen") << "link" << "" << "file" << false;
    QTest::newRow("through the link it expects") << "link" << "" << "throughLink" << true;
    // The link then names other.md while the save expects it to name target.md.
    QTest::newRow("the link it expects, turned meanwhile") << "link" << "turn" << "throughLink" << false;
    // Here the link gives way to a regular file holding "mine", and target.md keeps its text.
    QTest::newRow("the link itself") << "link" << "" << "link" << true;
    QTest::newRow("nothing, and nothing there") << "nothing" << "" << "nothing" << true;
    QTest::newRow("nothing, and a file made meanwhile") << "nothing" << "write" << "nothing" << false;
}

// Sets up what stands at the path, states the expectation, lets the hook play the other program
// and then saves. A refusal has to come back as changedUnderneath and leave the other program's
// work in place.
void AtomicFileWriterTests::aNoteSaveWritesOnlyOverWhatItExpects()
{
    QFETCH(QString, standing);
    QFETCH(QString, meanwhile);
    QFETCH(QString, expects);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.md"));
    const QString target = dir.filePath(QStringLiteral("target.md"));
    const QString other = dir.filePath(QStringLiteral("other.md"));
    writeFile(target, "target");
    writeFile(other, "other");
    // For "nothing" neither branch runs, and the path stays free.
    if (standing == QLatin1String("file"))
        writeFile(path, "seen");
    else if (standing == QLatin1String("link"))
        QVERIFY(QFile::link(target, path));

    using Expected = AtomicFileWriter::Expected;
    Expected expected;
    expected.kind = expects == QLatin1String("file")          ? Expected::Kind::file
                    : expects == QLatin1String("throughLink") ? Expected::Kind::throughLink
                    : expects == QLatin1String("link")        ? Expected::Kind::link
                                                              : Expected::Kind::nothing;
    // The file as the note saw it; a link where it saw a file was not seen at all.
    if (const std::optional<Platform::FileStamp> stamp = Platform::FileStamp::of(standing == QLatin1String("link") ? target : path))
        expected.stamp = *stamp;
    // The same absolute path that QFile::link was given, as bytes, so it can be matched with what
    // the link holds. It is set for every kind.
    expected.link = QFile::encodeName(target);

    // The hook refers to this function's locals. The guard takes it out on an early return from a
    // failed check too, so that a later save doesn't call it with those locals gone.
    const auto noHook = qScopeGuard([] { AtomicFileWriter::setBeforeReplacing({}); });
    bool done = false;
    AtomicFileWriter::setBeforeReplacing([&](const QString &) {
        // exchange gives back the old value: false on the first call, which goes on, and true on
        // later ones, which return. The other program thus acts once, however often the hook is
        // called.
        if (std::exchange(done, true))
            return;
        // Writing and replacing go to the file behind a link, while turning changes the link at
        // the path itself.
        const QString at = standing == QLatin1String("link") && meanwhile != QLatin1String("turn") ? target : path;
        if (meanwhile == QLatin1String("write")) {
            writeFile(at, "theirs");
        } else if (meanwhile == QLatin1String("replace")) {
            writeFile(dir.filePath(QStringLiteral("theirs.tmp")), "theirs");
            // QFile::rename does not overwrite. With a file at the path the first attempt returns
            // false, and the file is removed before the second.
            QVERIFY(QFile::rename(dir.filePath(QStringLiteral("theirs.tmp")), at) || (QFile::remove(at) && QFile::rename(dir.filePath(QStringLiteral("theirs.tmp")), at)));
        } else if (meanwhile == QLatin1String("link") || meanwhile == QLatin1String("turn")) {
            // A link cannot be created over an existing name, so it is made under a spare one and
            // moved into place.
            QVERIFY(QFile::link(other, dir.filePath(QStringLiteral("made.link"))));
            // std::rename replaces an existing entry in one step and acts on a link itself, not on
            // its target.
            QVERIFY(std::rename(QFile::encodeName(dir.filePath(QStringLiteral("made.link"))).constData(), QFile::encodeName(path).constData()) == 0);
        }
    });
    const QByteArray before = readFile(path);
    const AtomicFileWriter::Result result = AtomicFileWriter::write(path, "mine", expected);
    QCOMPARE(result.ok, written);
    // A refusal for some other reason, such as a failed write, would leave this false and fail the
    // row.
    QCOMPARE(result.changedUnderneath, !written);
    if (written) {
        QCOMPARE(readFile(path), QByteArray("mine"));
        // Only a save through the link leaves a link at the path; for the kinds file, link and
        // nothing a regular file stands there.
        QCOMPARE(QFileInfo(path).isSymLink(), expects == QLatin1String("throughLink"));
        QCOMPARE(readFile(target), expects == QLatin1String("throughLink") ? QByteArray("mine") : QByteArray("target"));
    } else {
        // Whatever stood there after the look is there still, and nothing was written through a link.
        QVERIFY(readFile(path) != "mine");
        QCOMPARE(readFile(target), meanwhile == QLatin1String("write") && standing == QLatin1String("link") ? QByteArray("theirs")
                                   : meanwhile == QLatin1String("replace") && standing == QLatin1String("link") ? QByteArray("theirs")
                                                                                                                 : QByteArray("target"));
        if (meanwhile == QLatin1String("write") || meanwhile == QLatin1String("replace"))
            QCOMPARE(readFile(path), QByteArray("theirs"));
        else if (meanwhile.isEmpty())
            QCOMPARE(readFile(path), before);
    }
    // In the rows that put or turn a link, the path leads to other.md, so a save that followed the
    // new link would show here.
    QCOMPARE(readFile(other), QByteArray("other"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// Empty content still has to create a file, of 0 bytes.
void AtomicFileWriterTests::createsANewFileWithTheUsualMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.md"));
    // The expected mode depends on the umask: 0666 without the bits of 022 is 0644. The old mask
    // is put back before the first check, since a failed check returns at once.
    const mode_t mask = ::umask(022);
    const auto result = AtomicFileWriter::write(path, "");
    ::umask(mask);
    QVERIFY(result.ok);
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
    QCOMPARE(info.st_size, off_t(0));
}

void AtomicFileWriterTests::failedWriteLeavesTheOriginalUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("disk full") << QStringLiteral("full");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("folder missing") << QStringLiteral("missing");
}

void AtomicFileWriterTests::failedWriteLeavesTheOriginalUntouched()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("keep.md"));
    writeFile(original, "precious bytes");
    QString path = original;
    // 65536 bytes against the limit of 4096 set below, so the write cannot finish.
    QByteArray data(64 * 1024, 'x');

    AtomicFileWriter::Result result;
    if (kind == QLatin1String("full")) {
        // A file-size limit makes write() fail part way, exactly like a full disk.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 4096;
        // By default SIGXFSZ ends the process. Ignored, it lets write() return an error that the
        // writer can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        result = AtomicFileWriter::write(path, data);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("folder.md"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.md")));
        result = AtomicFileWriter::write(path, data);
    } else {
        // The folder "nowhere" is not created, so there is no place for a temporary file either.
        path = dir.filePath(QStringLiteral("nowhere/keep.md"));
        result = AtomicFileWriter::write(path, data);
    }

    QVERIFY(!result.ok);
    QVERIFY(result.errorNumber != 0);
    QVERIFY(!result.errorString.isEmpty());
    // In the folder and missing rows the save was aimed elsewhere, and this shows that the
    // neighbouring file was left alone.
    QCOMPARE(readFile(original), QByteArray("precious bytes"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

void AtomicFileWriterTests::whatIsNoRegularFileIsToldForWhatItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "This is a folder, not a regular file.";
    QTest::newRow("named pipe") << "pipe" << "This is a named pipe, not a regular file.";
    // The path is a link to /dev/null, so the reason has to describe what the link leads to, not
    // the link.
    QTest::newRow("link to a device") << "device" << "This is a device, not a regular file.";
    QTest::newRow("socket") << "socket" << "This is a socket, not a regular file.";
}

// Something else than a file in the note's place is never written over, and the user is
// told what it is.
void AtomicFileWriterTests::whatIsNoRegularFileIsToldForWhatItIs()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.md"));
    const QByteArray encoded = QFile::encodeName(path);
    std::unique_ptr<TestSupport::Pipe> pipe;
    int socket = -1;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("note.md")));
    } else if (kind == QLatin1String("pipe")) {
        pipe = std::make_unique<TestSupport::Pipe>(path);
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less leaves room for the terminating zero, which the zeroed address supplies. A
        // temporary path that is too long stops the test here instead of running past the array.
        QVERIFY(size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        // Binding creates the socket's entry in the folder. Closing the descriptor later does not
        // remove it, so the second stat still finds it.
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }
    struct stat before {};
    QCOMPARE(::stat(encoded.constData(), &before), 0);

    const AtomicFileWriter::Result result = AtomicFileWriter::write(path, "text");
    if (socket >= 0)
        ::close(socket);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorString, reason);
    struct stat after {};
    QCOMPARE(::stat(encoded.constData(), &after), 0);
    // The same inode and mode show that no regular file was renamed into its place. For the device
    // row stat follows the link and looks at /dev/null.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QVERIFY(leftovers(dir.path()).isEmpty());
    if (pipe)
        QVERIFY(!pipe->heldAReader());
}

// A rename needs write permission on the folder, not on the file, so mode 0444 alone would not
// stop the replacement. The writer has to refuse by itself, with EACCES.
void AtomicFileWriterTests::readOnlyFileIsRefused()
{
    if (::geteuid() == 0)
        QSKIP("the superuser may write any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.md"));
    writeFile(path, "locked");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const auto result = AtomicFileWriter::write(path, "replaced");
    QVERIFY(!result.ok);
    QCOMPARE(result.errorNumber, EACCES);
    QCOMPARE(readFile(path), QByteArray("locked"));
}

void AtomicFileWriterTests::fullDiskKeepsTheOriginal_data()
{
    QTest::addColumn<QByteArray>("original"); // empty: no file yet
    QTest::addColumn<int>("size");
    QTest::newRow("small replacement") << QByteArray("precious bytes") << 100;
    QTest::newRow("replacement larger than the room left") << QByteArray(20000, 'p') << 200000;
    QTest::newRow("new file") << QByteArray() << 100;
}

void AtomicFileWriterTests::fullDiskKeepsTheOriginal()
{
    QFETCH(QByteArray, original);
    QFETCH(int, size);
    TestSupport::FullDisk disk;
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    const QString path = disk.filePath(QStringLiteral("keep.md"));
    if (!original.isEmpty())
        writeFile(path, original);
    // The original is written before the disk is filled, as it would find no room afterwards.
    QVERIFY(disk.fill());

    const auto result = AtomicFileWriter::write(path, QByteArray(size, 'n'));

    QVERIFY(!result.ok);
    QCOMPARE(result.errorNumber, ENOSPC);
    // In the new file row this means that the failed save left no empty or partial file at the
    // path.
    QCOMPARE(QFileInfo::exists(path), !original.isEmpty());
    QCOMPARE(readFile(path), original);
    QVERIFY(leftovers(disk.path()).isEmpty());
    // With room again the same write goes through.
    QVERIFY(disk.makeRoom());
    // Old and new file exist side by side until the rename, so the second row needs room for
    // 200000 bytes beside the original's 20000.
    QVERIFY(AtomicFileWriter::write(path, QByteArray(size, 'n')).ok);
    QCOMPARE(readFile(path), QByteArray(size, 'n'));
}

void AtomicFileWriterTests::staleTemporariesAreRemoved_data()
{
    QTest::addColumn<QString>("sibling");
    QTest::addColumn<QString>("kind"); // file, folder or link
    QTest::addColumn<bool>("removed");
    // The full pattern: a dot, the document's name, the marker and six letters or digits. The next
    // four rows each break one part of it, and the last two keep the name but are not regular
    // files.
    QTest::newRow("left by a killed save") << QStringLiteral(".a.md.tessaryn-Ab12Cd") << QStringLiteral("file") << true;
    QTest::newRow("another document's") << QStringLiteral(".b.md.tessaryn-Ab12Cd") << QStringLiteral("file") << false;
    QTest::newRow("suffix too short") << QStringLiteral(".a.md.tessaryn-Ab12C") << QStringLiteral("file") << false;
    QTest::newRow("suffix not alphanumeric") << QStringLiteral(".a.md.tessaryn-Ab-2Cd") << QStringLiteral("file") << false;
    QTest::newRow("not hidden") << QStringLiteral("a.md.tessaryn-Ab12Cd") << QStringLiteral("file") << false;
    QTest::newRow("a folder") << QStringLiteral(".a.md.tessaryn-Ab12Cd") << QStringLiteral("folder") << false;
    QTest::newRow("a symbolic link") << QStringLiteral(".a.md.tessaryn-Ab12Cd") << QStringLiteral("link") << false;
}

void AtomicFileWriterTests::staleTemporariesAreRemoved()
{
    QFETCH(QString, sibling);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "document");
    const QString siblingPath = dir.filePath(sibling);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(sibling));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(path, siblingPath));
    else
        writeFile(siblingPath, "half a save");

    QCOMPARE(AtomicFileWriter::removeStaleTemporaries(path), removed ? 1 : 0);
    // exists() follows links, so isSymLink() is asked too: a link counts as kept even if its
    // target were gone.
    QCOMPARE(QFileInfo::exists(siblingPath) || QFileInfo(siblingPath).isSymLink(), !removed);
    QCOMPARE(readFile(path), QByteArray("document"));

    // A save clears them too, and leaves none of its own.
    if (kind == QLatin1String("file") && !removed)
        return;
    // Another suffix than the rows use, so it can stand beside the folder or link that was kept.
    writeFile(dir.filePath(QStringLiteral(".a.md.tessaryn-Zz99Zz")), "older half save");
    QVERIFY(AtomicFileWriter::write(path, "saved").ok);
    QCOMPARE(readFile(path), QByteArray("saved"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".a.md.tessaryn-Zz99Zz"))));
}

// The name alone would mark the file as stale. What keeps it is the lock its writer holds, so the
// test needs a second process that can be killed while holding it.
void AtomicFileWriterTests::temporaryOfALiveSaveIsKeptUntilItsWriterDies()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "document");
    const QByteArray temp = QFile::encodeName(dir.filePath(QStringLiteral(".a.md.tessaryn-Live01")));

    // Another process in the middle of a save: its temporary file exists and is locked.
    int ready[2];
    // The child sends one byte through this pipe once the file is created, locked and half
    // written.
    QCOMPARE(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // The child leaves through _exit, which runs no destructors, so it does not delete the
        // temporary folder the parent still uses.
        const int fd = ::open(temp.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "half", 4) != 4)
            ::_exit(1);
        (void)::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    QVERIFY(writer > 0);
    char byte = 0;
    // Waits for the child's byte; without it the cleaning could run before the file exists or is
    // locked.
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    ::close(ready[1]);

    QCOMPARE(AtomicFileWriter::removeStaleTemporaries(path), 0);
    // A save clears stale temporaries as well, so it too has to pass over the locked one while
    // using a temporary of its own.
    QVERIFY(AtomicFileWriter::write(path, "saved alongside").ok);
    QVERIFY(QFileInfo::exists(QFile::decodeName(temp)));

    // Killed mid-save: its lock goes with it, and the next cleaning takes the file.
    QCOMPARE(::kill(writer, SIGKILL), 0);
    int status = 0;
    // Once the child is reaped its descriptors are closed and the lock is gone. Cleaning straight
    // after the kill could still find it held.
    QCOMPARE(::waitpid(writer, &status, 0), writer);
    QCOMPARE(AtomicFileWriter::removeStaleTemporaries(path), 1);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(temp)));
    QCOMPARE(readFile(path), QByteArray("saved alongside"));
}
