/*
 * Checks that opening a path gives a file only when it leads to a regular one, symbolic links
 * included, and that copying starts from such an opened result and not from a path. The first test
 * builds one kind of path per row and measures state, handle, error text and contents against a
 * single expected state. The second copies bytes and permissions, then shows two refusals: an
 * existing target and a device as the source.
 */
#include "PlatformTests.h"

#include "Platform/RegularFile.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Platform::RegularFile::State;

void RegularFileTests::opensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::newRow("file") << "file" << int(State::regular);
    QTest::newRow("link to a file") << "link to file" << int(State::regular);
    QTest::newRow("missing") << "missing" << int(State::missing);
    QTest::newRow("folder") << "folder" << int(State::notRegular);
    QTest::newRow("pipe") << "pipe" << int(State::notRegular);
    QTest::newRow("link to /dev/zero") << "link to device" << int(State::notRegular);
}

void RegularFileTests::opensOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, state);
    QTemporaryDir dir;
    // The row's kind decides what is put at this one path. For "missing" no branch below matches,
    // so nothing is.
    const QString path = dir.filePath(QStringLiteral("note.md"));
    TestSupport::writeFile(dir.filePath(QStringLiteral("text")), "text");
    // Declared outside the branches so that the pipe lives until the check at the end.
    std::unique_ptr<TestSupport::Pipe> pipe;
    if (kind == QLatin1String("file"))
        TestSupport::writeFile(path, "text");
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("text")), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("note.md")));
    else if (kind == QLatin1String("pipe"))
        pipe = std::make_unique<TestSupport::Pipe>(path);
    else if (kind == QLatin1String("link to device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

    const Platform::RegularFile::Opened opened = Platform::RegularFile::open(path);
    QCOMPARE(int(opened.state), state);
    // The handle and the error text go opposite ways: a regular file has a handle and no error,
    // the other states an error and no handle.
    QCOMPARE(bool(opened.file), state == int(State::regular));
    QCOMPARE(opened.errorString().isEmpty(), state == int(State::regular));
    // What is not a regular file gives no value, which differs from an empty array. Reading
    // /dev/zero to its end would never finish.
    const std::optional<QByteArray> bytes = Platform::RegularFile::read(path);
    QCOMPARE(bytes, state == int(State::regular) ? std::optional<QByteArray>("text") : std::nullopt);
    if (pipe)
        QVERIFY(!pipe->heldAReader());
}

void RegularFileTests::copiesIntoANewFileOnly()
{
    namespace RegularFile = Platform::RegularFile;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("pic.png"));
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    TestSupport::writeFile(source, QByteArray(3 << 20, 'p')); // more than one chunk
    // The execute and group bits are unlike those a new file usually gets, so finding them on the
    // copy shows that they were carried over.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(source, permissions));

    // An empty string means success; otherwise it holds the error text.
    QCOMPARE(RegularFile::copy(RegularFile::open(source), copy), QString());
    QCOMPARE(TestSupport::readFile(copy), TestSupport::readFile(source));
    // Qt also reports the current user's own rights in the User flags. They are not part of what
    // was set above, so they are masked out.
    QCOMPARE(QFile::permissions(copy) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             permissions);

    // Never over an existing file, and nothing made for what is not a regular file.
    TestSupport::writeFile(copy, "older");
    QVERIFY(!RegularFile::copy(RegularFile::open(source), copy).isEmpty());
    QCOMPARE(TestSupport::readFile(copy), QByteArray("older"));
    const QString device = dir.filePath(QStringLiteral("zero.png"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString fromDevice = dir.filePath(QStringLiteral("from-device.png"));
    QCOMPARE(RegularFile::copy(RegularFile::open(device), fromDevice), QStringLiteral("This is a device, not a regular file."));
    QVERIFY(!QFileInfo::exists(fromDevice));
}
