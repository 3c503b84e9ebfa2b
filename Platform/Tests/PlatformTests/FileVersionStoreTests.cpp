/*
 * Tests FileVersionStore on real files: a version is added from a file, listed again by path, then
 * removed or put back. Each test keeps its store in a temporary folder of its own, apart from the
 * one that needs a small file system with no room left. The failure cases look at both sides, the
 * error reported and the bytes still on disk, because a refused operation must leave the file and
 * its history as they were.
 */
#include "AtomicFileWriterTests.h"

#include "Platform/AtomicFileWriter.h"
#include "Platform/FileVersionStore.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Platform::FileVersion;
using Platform::FileVersionStore;
using TestSupport::readFile;
using TestSupport::writeFile;

void FileVersionStoreTests::addListAndRemoveVersions()
{
    QTemporaryDir dir;
    // A fixed clock handed to the store makes the added date an exact value to compare with, and
    // keeps it apart from the file's own modification date.
    const QDateTime fixedNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")), [fixedNow] { return fixedNow; });
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "one");
    const QDateTime modified = QFileInfo(path).lastModified().toUTC();

    QVERIFY(store.otherVersions(path).isEmpty());
    const auto version = store.addVersion(path);
    QVERIFY(version);
    QCOMPARE(readFile(version->storedPath), QByteArray("one"));
    QCOMPARE(version->modificationDate, modified);
    QCOMPARE(version->addedDate, fixedNow);
    QCOMPARE(version->name, QStringLiteral("a.md"));
    QCOMPARE(version->size, qint64(3));
    // A stored copy holds the user's text, so neither the group nor others may read it.
    QCOMPARE(QFileInfo(version->storedPath).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
    QCOMPARE(readFile(path), QByteArray("one")); // the file itself is untouched

    // The list is read back from the store, so this checks that identity and dates survive being
    // saved, not just that addVersion returned them.
    const QList<FileVersion> listed = store.otherVersions(path);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().id, version->id);
    QCOMPARE(listed.first().modificationDate, modified);
    QCOMPARE(listed.first().addedDate, fixedNow);

    QVERIFY(store.remove(listed.first()));
    QVERIFY(store.otherVersions(path).isEmpty());
    // A file that does not exist gives no version.
    QVERIFY(!store.addVersion(dir.filePath(QStringLiteral("missing.md"))));
}

void FileVersionStoreTests::historyFollowsARenameAndAnAtomicSave()
{
    QTemporaryDir dir;
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")));
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "one");
    QVERIFY(store.addVersion(path));

    // Saves through AtomicFileWriter instead of writing in place, since the history must survive
    // the way the application's writer replaces content.
    QVERIFY(Platform::AtomicFileWriter::write(path, "two").ok);
    QCOMPARE(store.otherVersions(path).size(), 1);

    const QString moved = dir.filePath(QStringLiteral("b.md"));
    QVERIFY(QFile::rename(path, moved));
    // The lookup uses the new name alone, so the history cannot hang on the path the version was
    // added under.
    QCOMPARE(store.otherVersions(moved).size(), 1);
}

void FileVersionStoreTests::replaceItemRestoresBytesAndDate()
{
    QTemporaryDir dir;
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")));
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "first");
    // The date lies well in the past and has 123 ms in it: a restore that left the current time,
    // or cut the date to whole seconds, would be noticed.
    QVERIFY(Platform::AtomicFileWriter::setModificationTime(path, QDateTime::fromMSecsSinceEpoch(1'600'000'000'123, Qt::UTC)));
    const auto version = store.addVersion(path);
    QVERIFY(version);
    // Changes both the bytes and the modification date, so that the restore has both to bring
    // back.
    writeFile(path, "second");

    QVERIFY(store.replaceItem(path, *version));
    QCOMPARE(readFile(path), QByteArray("first"));
    QCOMPARE(QFileInfo(path).lastModified().toUTC(), version->modificationDate);

    // A version of another file is refused: that file keeps its bytes.
    const QString other = dir.filePath(QStringLiteral("b.md"));
    writeFile(other, "other");
    QString error;
    QVERIFY(!store.replaceItem(other, *version, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(other), QByteArray("other"));
}

void FileVersionStoreTests::removeOtherVersionsForgetsTheHistory()
{
    QTemporaryDir dir;
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")));
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "x");
    QVERIFY(store.addVersion(path));
    // This form stores the bytes and date it is given instead of reading the file, which still
    // holds "x". Both kinds must go when the history is removed.
    QVERIFY(store.addVersion(path, "y", QDateTime::currentDateTimeUtc()));
    QCOMPARE(store.otherVersions(path).size(), 2);
    QVERIFY(store.removeOtherVersions(path));
    QVERIFY(store.otherVersions(path).isEmpty());
}

void FileVersionStoreTests::damagedRecordNumbersReadAsNone()
{
    QTemporaryDir dir;
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")));
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "x");
    const auto version = store.addVersion(path);
    QVERIFY(version);
    // Numbers no date or size can be, as a damaged disk or a hand edit may leave them.
    const QString record = QFileInfo(version->storedPath).absolutePath() + QLatin1Char('/') + version->id + QStringLiteral(".json");
    // 1e300 is valid JSON but far beyond a 64-bit integer, so converting it without a range check
    // would give no defined result.
    writeFile(record, R"({"id":")" + version->id.toLatin1() + R"(","date":1e300,"added":-1e300,"name":"a.md","size":1e300})");
    const QList<FileVersion> listed = store.otherVersions(path);
    // Damaged numbers do not cost the user the version: it stays listed, with invalid dates and a
    // size of 0, and its copy can still be read.
    QCOMPARE(listed.size(), 1);
    QVERIFY(!listed.first().modificationDate.isValid());
    QVERIFY(!listed.first().addedDate.isValid());
    QCOMPARE(listed.first().size, qint64(0));
    QCOMPARE(readFile(listed.first().storedPath), QByteArray("x"));
}

namespace {

// Every file under a folder, with its size.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files are included, so a leftover whose name begins with a dot would show up in the
    // comparison as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A name and a size, such as "a.md 3", so a file cut short differs even when its name is
        // the same.
        files << it.fileName() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    return files;
}

} // namespace

void FileVersionStoreTests::fullDiskStoresNoVersion_data()
{
    QTest::addColumn<int>("size");
    // Two sizes, as a short text and one of many disk blocks may run out of room at different
    // points of the write.
    QTest::newRow("short text") << 60;
    QTest::newRow("long text") << 20000;
}

void FileVersionStoreTests::fullDiskStoresNoVersion()
{
    QFETCH(int, size);
    TestSupport::FullDisk disk;
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    FileVersionStore store(disk.filePath(QStringLiteral("Versions")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.md"));
    // The first version is stored while there is still room, so the test can also see that a later
    // failure leaves an existing history alone.
    writeFile(path, QByteArray(40000, 'a'));
    QVERIFY(store.addVersion(path));
    const QStringList before = filesUnder(disk.filePath(QStringLiteral("Versions")));
    QVERIFY(disk.fill());

    QString error;
    // The text is handed over directly, and the file on the other disk stays readable, so the full
    // disk is the one thing in the way.
    QVERIFY(!store.addVersion(path, QByteArray(size, 'b'), QDateTime::currentDateTimeUtc(), &error));
    QVERIFY(!error.isEmpty());
    // No copy cut short, no record of one: the history is as it was.
    QCOMPARE(filesUnder(disk.filePath(QStringLiteral("Versions"))), before);
    QCOMPARE(store.otherVersions(path).size(), 1);
}

void FileVersionStoreTests::damagedCopyIsNotRestored()
{
    QTemporaryDir dir;
    FileVersionStore store(dir.filePath(QStringLiteral("Versions")));
    const QString path = dir.filePath(QStringLiteral("a.md"));
    writeFile(path, "the first text, long enough to be cut");
    const auto version = store.addVersion(path);
    QVERIFY(version);
    writeFile(path, "the text now");
    // The stored copy lost its end (a write that ran out of room).
    writeFile(version->storedPath, "the first");

    QString error;
    // The version is listed anew after the damage, as the application would find it. The copy now
    // holds 9 of its 37 bytes, and restoring it would replace good text with a fragment.
    QVERIFY(!store.replaceItem(path, store.otherVersions(path).value(0), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), QByteArray("the text now"));
}
