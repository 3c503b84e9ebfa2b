/*
 * Checks how media settings are read from JSON, written back to a folder's configuration file, and
 * looked up for a document. The writing tests also listen to the shared list of write observers: a
 * success is announced later from the event loop, a failure not at all, so listeners are added
 * before the write and removed once the loop has run. The lookup tests build small folder trees
 * and check which folder becomes the media root and whose settings apply. The failure cases need
 * real conditions, such as a read-only folder, a full disk or a named pipe, and check that
 * existing content survives.
 */
#include "EditorTests.h"
#include "MediaSettingsMetaTypes.h"

#include "Core/Editor/Media/MediaSettings.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;
using Tessaryn::MediaSettings;
namespace MediaRoot = Tessaryn::MediaRoot;

// Needed for the destination column in destinationTemplate_data; the macro has to be used outside
// all namespaces.
Q_DECLARE_METATYPE(MediaSettings::Destination)

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

MediaSettings settings(const QString &destination, std::optional<qint64> threshold = {},
                       std::optional<QString> webRoot = {})
{
    return MediaSettings(destination, threshold, webRoot);
}

} // namespace

// An empty optional means that the whole file is refused. One value of the wrong type is enough
// for that; the other keys are not rescued.
void MediaSettingsTests::decode_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<MediaSettings>>("expected");

    const QString doc = MediaSettings::documentDirToken;
    QTest::newRow("empty object") << QByteArray("{}") << std::optional(settings(doc));
    QTest::newRow("all keys and an unknown one")
        << QByteArray(R"({"newMediaDestination":"assets","inlineImagesBelowNumberOfBytes":2048,"webRoot":"site","x":[1]})")
        << std::optional(settings(u"assets"_s, 2048, u"site"_s));
    // A null counts as a missing key, so the destination falls back to the document's folder
    // instead of failing on its type.
    QTest::newRow("nulls are absent")
        << QByteArray(R"({"newMediaDestination":null,"inlineImagesBelowNumberOfBytes":null,"webRoot":null})")
        << std::optional(settings(doc));
    // Empty text means different things for the two keys: no web root here, but in the next row a
    // destination that is kept as the empty string and not replaced by the default.
    QTest::newRow("empty web root is none") << QByteArray(R"({"webRoot":""})") << std::optional(settings(doc));
    QTest::newRow("empty destination is the root") << QByteArray(R"({"newMediaDestination":""})")
                                                   << std::optional(settings(QString()));
    // This is 2^53 - 1, the end of the range in which a double holds all whole numbers exactly. It
    // has to come through without rounding.
    QTest::newRow("large threshold") << QByteArray(R"({"inlineImagesBelowNumberOfBytes":9007199254740991})")
                                     << std::optional(settings(doc, 9007199254740991LL));
    QTest::newRow("threshold as a string") << QByteArray(R"({"inlineImagesBelowNumberOfBytes":"10"})")
                                           << std::optional<MediaSettings>();
    // A fraction is refused, not rounded to 1 or 2.
    QTest::newRow("fractional threshold") << QByteArray(R"({"inlineImagesBelowNumberOfBytes":1.5})")
                                          << std::optional<MediaSettings>();
    QTest::newRow("destination as a number") << QByteArray(R"({"newMediaDestination":3})")
                                             << std::optional<MediaSettings>();
    // Valid JSON, but without an object at the top there are no keys to read.
    QTest::newRow("array") << QByteArray("[]") << std::optional<MediaSettings>();
    QTest::newRow("not JSON") << QByteArray("{oops") << std::optional<MediaSettings>();
}

void MediaSettingsTests::decode()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<MediaSettings>, expected);
    QCOMPARE(MediaSettings::fromJson(json), expected);
}

void MediaSettingsTests::destinationTemplate_data()
{
    QTest::addColumn<MediaSettings::Destination>("destination");
    QTest::addColumn<QString>("expected");

    QTest::newRow("document folder") << MediaSettings::Destination::documentDir() << u"${documentDir}"_s;
    QTest::newRow("subfolder") << MediaSettings::Destination::documentDir(u"img"_s) << u"${documentDir}/img"_s;
    // Made in code, the root is written as ".", whereas decoding leaves an empty destination
    // empty.
    QTest::newRow("root") << MediaSettings::Destination::folder() << u"."_s;
    QTest::newRow("folder") << MediaSettings::Destination::folder(u"/abs/media"_s) << u"/abs/media"_s;
}

void MediaSettingsTests::destinationTemplate()
{
    QFETCH(MediaSettings::Destination, destination);
    QFETCH(QString, expected);
    // The threshold and web root are there to show that this constructor passes them on next to
    // the template.
    const MediaSettings made(destination, 10, u"w"_s);
    QCOMPARE(made, settings(expected, 10, u"w"_s));
}

void MediaSettingsTests::writeMerges_data()
{
    QTest::addColumn<QByteArray>("existing"); // empty: no file
    QTest::addColumn<MediaSettings>("written");
    QTest::addColumn<QByteArray>("expected"); // compact form of the file afterwards

    QTest::newRow("new file") << QByteArray() << settings(u"${documentDir}/a b"_s)
                              << QByteArray(R"({"newMediaDestination":"${documentDir}/a b"})");
    // A merge touches the keys that belong to the settings: the threshold goes from 5 to 7,
    // webRoot disappears because the new settings have none, and alpha and zeta stay. The expected
    // keys are in alphabetical order because QJsonObject keeps them sorted.
    QTest::newRow("removes web root, keeps own keys")
        << QByteArray(R"({"zeta":{"k":1},"webRoot":"site","alpha":true,"inlineImagesBelowNumberOfBytes":5})")
        << settings(u"/m/x"_s, 7)
        << QByteArray(R"({"alpha":true,"inlineImagesBelowNumberOfBytes":7,"newMediaDestination":"/m/x","zeta":{"k":1}})");
    // There is nothing to merge into an array or, in the next row, into text that does not parse,
    // so the file is replaced as a whole.
    QTest::newRow("array replaced") << QByteArray("[1,2]") << settings(u"."_s, {}, u"site/pub"_s)
                                    << QByteArray(R"({"newMediaDestination":".","webRoot":"site/pub"})");
    QTest::newRow("damaged file replaced") << QByteArray("{\"a\":") << settings(u"m"_s)
                                           << QByteArray(R"({"newMediaDestination":"m"})");
}

void MediaSettingsTests::writeMerges()
{
    QFETCH(QByteArray, existing);
    QFETCH(MediaSettings, written);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = MediaSettings::configFilePath(dir.path());
    // Without existing content not even the .tessaryn folder is there, so write() has to create
    // it.
    if (!existing.isEmpty())
        writeFile(path, existing);

    QList<QUrl> heard;
    // The list of listeners outlives this function while the lambda refers to a local variable, so
    // the listener has to be taken off again below.
    const auto token = MediaSettings::writes().add([&heard](const QUrl &root) { heard.append(root); });
    const QUrl root = QUrl::fromLocalFile(dir.path());
    QVERIFY(written.write(root));
    QVERIFY(heard.isEmpty()); // announced later, from the event loop
    // Runs the event loop until the announcement arrives or the time is up. Comparing the whole
    // list also shows that the right root was named, and named once.
    QTRY_COMPARE(heard, QList<QUrl>{root});
    MediaSettings::writes().remove(token);

    const QByteArray bytes = readFile(path);
    // Parsed and printed again in compact form, so the file's own indentation does not matter.
    QCOMPARE(QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact), expected);
    // JSON allows a slash to be written with a backslash in front, and parsing would hide the
    // difference, so this looks at the raw bytes.
    QVERIFY2(!bytes.contains("\\/"), bytes.constData()); // slashes written plain
    QCOMPARE(MediaSettings::fromJson(bytes), written);
    // No temporary sibling left behind.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"config.json"_s});
}

void MediaSettingsTests::failedWriteIsReportedAndNotAnnounced_data()
{
    QTest::addColumn<bool>("readOnlyRoot");
    QTest::addColumn<bool>("fileNamedLikeTheFolder"); // a file ".tessaryn" in the root
    QTest::addColumn<bool>("fullDisk");               // a configuration there, and no room left
    QTest::addColumn<int>("expectedError");
    QTest::newRow("read-only folder") << true << false << false << EACCES;
    // The folder cannot be created because its name is taken by a file, which the system reports
    // as EEXIST.
    QTest::newRow("a file where the folder belongs") << false << true << false << EEXIST;
    QTest::newRow("full disk") << false << false << true << ENOSPC;
}

void MediaSettingsTests::failedWriteIsReportedAndNotAnnounced()
{
    QFETCH(bool, readOnlyRoot);
    QFETCH(bool, fileNamedLikeTheFolder);
    QFETCH(bool, fullDisk);
    QFETCH(int, expectedError);
    // Root may write into a read-only folder, so the write would succeed and the row would prove
    // nothing.
    if (readOnlyRoot && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    QTemporaryDir temporary;
    // Stays empty for the other rows, so they run without the right to mount a file system.
    std::optional<TestSupport::FullDisk> disk;
    if (fullDisk) {
        disk.emplace();
        REQUIRE_PREREQUISITE(disk->isMounted(), "Mounting a small file system needs the right to mount.");
    }
    const QDir dir(fullDisk ? disk->path() : temporary.path());
    const QString config = MediaSettings::configFilePath(dir.path());
    const QByteArray kept = R"({"newMediaDestination":"kept","zeta":{"k":1}})";
    // The configuration has to be written while there is still room; the disk is filled up
    // afterwards.
    if (fullDisk) {
        writeFile(config, kept);
        QVERIFY(disk->fill());
    }
    if (fileNamedLikeTheFolder)
        writeFile(dir.filePath(u".tessaryn"_s), "not a folder");
    // Reading and entering stay allowed and creating entries does not, so the failure comes from
    // making the .tessaryn folder.
    if (readOnlyRoot)
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool heard = false;
    const auto token = MediaSettings::writes().add([&heard](const QUrl &) { heard = true; });
    // The result is kept and checked further down. A failing check returns from the function, and
    // before that the listener must be gone and the permissions restored.
    const auto result = settings(u"x"_s).write(QUrl::fromLocalFile(dir.path()));
    // Announcements come from the event loop, so without this turn a wrongly queued one would go
    // unnoticed.
    QCoreApplication::processEvents();
    MediaSettings::writes().remove(token);
    // The temporary directory can remove its contents only if the folder is writable again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result);
    QVERIFY(!heard);
    // The system's own error of the step that failed, not a fixed one.
    QCOMPARE(result.errorNumber, expectedError);
    // Compares just the beginning, which leaves room for further detail after the system's
    // message.
    QVERIFY2(result.errorString.startsWith(QString::fromLocal8Bit(std::strerror(expectedError))),
             qPrintable(result.errorString));
    // The old file is still complete, so a write that runs out of space must not have emptied or
    // cut it first.
    if (fullDisk)
        QCOMPARE(readFile(config), kept);
}

void MediaSettingsTests::mediaRoot_data()
{
    // Paths relative to a temporary tree; configuration files hold {"newMediaDestination": <folder name>}.
    QTest::addColumn<QStringList>("configs");       // folders with a valid configuration file
    QTest::addColumn<QStringList>("damagedConfigs"); // folders with an unusable one
    QTest::addColumn<QStringList>("gitEntries");     // ".git" entries (a folder, or a file when ending in "!")
    QTest::addColumn<QStringList>("workspaceRoots");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expectedRoot");
    QTest::addColumn<bool>("hasSettings");

    QTest::newRow("nearest configuration wins")
        << QStringList{u"u"_s, u"u/notes"_s} << QStringList{} << QStringList{} << QStringList{u"u"_s}
        << u"u/notes/a/b.md"_s << u"u/notes"_s << true;
    QTest::newRow("damaged file passed over")
        << QStringList{u"u"_s} << QStringList{u"u/notes"_s} << QStringList{} << QStringList{}
        << u"u/notes/b.md"_s << u"u"_s << true;
    // The order of the list decides, not the depth: w comes first and wins although w/sub is
    // closer to the document. The next row swaps them and gets w/sub.
    QTest::newRow("earlier workspace root wins")
        << QStringList{} << QStringList{} << QStringList{} << QStringList{u"w"_s, u"w/sub"_s}
        << u"w/sub/x/d.md"_s << u"w"_s << false;
    QTest::newRow("nested root listed first")
        << QStringList{} << QStringList{} << QStringList{} << QStringList{u"w/sub"_s, u"w"_s}
        << u"w/sub/x/d.md"_s << u"w/sub"_s << false;
    // "wx" starts with "w" but is not inside it. No root matches, so the document's own folder is
    // used.
    QTest::newRow("prefix includes the slash")
        << QStringList{} << QStringList{} << QStringList{} << QStringList{u"w"_s}
        << u"wx/d.md"_s << u"wx"_s << false;
    QTest::newRow("git folder") << QStringList{} << QStringList{} << QStringList{u"repo"_s} << QStringList{}
                                << u"repo/docs/d.md"_s << u"repo"_s << false;
    // In a linked work tree .git is a file, not a folder, and has to count just the same. The "!"
    // makes the test create it that way.
    QTest::newRow("git file of a linked work tree")
        << QStringList{} << QStringList{} << QStringList{u"tree!"_s} << QStringList{} << u"tree/d.md"_s
        << u"tree"_s << false;
    QTest::newRow("document folder") << QStringList{} << QStringList{} << QStringList{} << QStringList{}
                                     << u"lone/d.md"_s << u"lone"_s << false;
}

void MediaSettingsTests::mediaRoot()
{
    QFETCH(QStringList, configs);
    QFETCH(QStringList, damagedConfigs);
    QFETCH(QStringList, gitEntries);
    QFETCH(QStringList, workspaceRoots);
    QFETCH(QString, document);
    QFETCH(QString, expectedRoot);
    QFETCH(bool, hasSettings);

    QTemporaryDir tmp;
    const QString base = QFileInfo(tmp.path()).canonicalFilePath();
    // Each file stores its own folder's name as the destination, so the settings found at the end
    // tell which file they were read from.
    for (const QString &folder : configs)
        writeFile(MediaSettings::configFilePath(base + u'/' + folder),
                  QJsonDocument(settings(folder).toJson()).toJson());
    for (const QString &folder : damagedConfigs)
        writeFile(MediaSettings::configFilePath(base + u'/' + folder),
                  R"({"inlineImagesBelowNumberOfBytes":"big"})");
    for (const QString &entry : gitEntries) {
        // Cuts off the "!" marker, so "tree!" becomes the file tree/.git.
        if (entry.endsWith(u'!'))
            writeFile(base + u'/' + entry.chopped(1) + u"/.git"_s, "gitdir: elsewhere\n");
        else
            QDir().mkpath(base + u'/' + entry + u"/.git"_s);
    }
    QList<QUrl> roots;
    for (const QString &root : workspaceRoots)
        roots.append(QUrl::fromLocalFile(base + u'/' + root));
    writeFile(base + u'/' + document, "# doc\n");

    const MediaRoot::Resolved resolved = MediaRoot::resolve(QUrl::fromLocalFile(base + u'/' + document), roots);
    // The root may come back with or without a slash at the end; one is removed if present before
    // comparing.
    QCOMPARE(resolved.url.toLocalFile().chopped(resolved.url.path().endsWith(u'/') ? 1 : 0),
             base + u'/' + expectedRoot);
    QCOMPARE(resolved.settings.has_value(), hasSettings);
    if (hasSettings)
        QCOMPARE(*resolved.settings, settings(expectedRoot));
}

// Opening a named pipe for reading can block until something writes to it, so a lookup that opened
// one could hang. The test puts a pipe where the nearer configuration would be and a usable file
// one level up.
void MediaSettingsTests::pipeInPlaceOfAConfigurationIsNotRead()
{
    QTemporaryDir tmp;
    const QString base = QFileInfo(tmp.path()).canonicalFilePath();
    writeFile(MediaSettings::configFilePath(base), QJsonDocument(settings(u"media"_s).toJson()).toJson());
    writeFile(base + u"/notes/d.md"_s, "# doc\n");
    // The pipe is created inside this folder, so the folder has to exist first.
    QVERIFY(QDir().mkpath(base + u"/notes/.tessaryn"_s));
    const QString config = MediaSettings::configFilePath(base + u"/notes"_s);
    TestSupport::Pipe pipe(config);

    // Passed over like an unusable file: the configuration above applies.
    const MediaRoot::Resolved resolved = MediaRoot::resolve(QUrl::fromLocalFile(base + u"/notes/d.md"_s), {});
    QCOMPARE(resolved.url.toLocalFile(), base + u'/');
    QCOMPARE(resolved.settings, std::optional(settings(u"media"_s)));
    // Settings chosen there are not merged into it, nor written over it.
    QVERIFY(!settings(u"img"_s).write(QUrl::fromLocalFile(base + u"/notes"_s)));
    // Still there and still not a regular file. Saving by putting a new file in its place would
    // have turned it into one.
    QVERIFY(QFileInfo(config).exists() && !QFileInfo(config).isFile());
    QVERIFY(!pipe.heldAReader());
}
