/*
 * Exercises a settings store kept in a JSON file: typed values, fallbacks, change signals, damaged
 * files and a full disk. Each test uses paths of its own, and instances opened on the same path
 * share their values while one of them is alive. A change made by another process arrives through
 * the event loop, so those tests wait with the QTRY macros, whereas a change made through an
 * instance is visible at once.
 */
#include "PlatformTests.h"

#include "Platform/UserDefaults.h"
#include "Platform/UserNotices.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Prerequisite.h"

#include <QCoreApplication>
#include <QDate>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

using Platform::UserDefaults;

void UserDefaultsTests::typedValuesRoundTripThroughTheFile_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("integer") << QVariant(qlonglong(42));
    // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double it
    // would come back as 9007199254740992.
    QTest::newRow("large integer") << QVariant(qlonglong(9007199254740993LL));
    // JSON knows just one kind of number, so the type has to be stored beside the value for 2.0 to
    // come back as a double and not as an integer.
    QTest::newRow("integral double stays double") << QVariant(2.0);
    QTest::newRow("double") << QVariant(0.25);
    QTest::newRow("text") << QVariant(QStringLiteral("Grüße / \"quoted\""));
    // The null string at the end must come back as an entry of its own; QString treats null and
    // empty as equal.
    QTest::newRow("text list") << QVariant(QStringList{QStringLiteral("a"), QString()});
    // The length is given because the literal would otherwise end at its zero byte. Neither that
    // byte nor 0xff makes this readable as plain text.
    QTest::newRow("data") << QVariant(QByteArray("\x00\xff\x10", 3));
    QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("x"), 1.5}, {QStringLiteral("y"), QStringLiteral("z")}});
}

void UserDefaultsTests::typedValuesRoundTripThroughTheFile()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        UserDefaults writer(path);
        QVERIFY(writer.set(QStringLiteral("key"), value));
    }
    // A fresh instance (no other instance alive) reads the file anew.
    UserDefaults reader(path);
    const QVariant read = reader.object(QStringLiteral("key"));
    QCOMPARE(read, value);
    // Comparing variants converts between number types, so an integer 2 would equal 2.0 above. The
    // type therefore needs a check of its own.
    const bool sameType = read.typeId() == value.typeId()
        || (value.typeId() == QMetaType::LongLong && read.typeId() == QMetaType::LongLong);
    QVERIFY2(sameType, read.typeName());
}

void UserDefaultsTests::fallbacksApplyOnlyWhileNothingIsStored()
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    defaults.registerDefaults({{QStringLiteral("autoSaveEnabled"), true}});
    QCOMPARE(defaults.boolValue(QStringLiteral("autoSaveEnabled")), true);
    // Registering stores nothing: the key answers true and still counts as not stored.
    QVERIFY(!defaults.hasStoredValue(QStringLiteral("autoSaveEnabled")));
    // A stored false has to win over the registered true, so what matters is whether a value is
    // stored, not whether it is true.
    defaults.set(QStringLiteral("autoSaveEnabled"), false);
    QCOMPARE(defaults.boolValue(QStringLiteral("autoSaveEnabled")), false);
    defaults.remove(QStringLiteral("autoSaveEnabled"));
    QCOMPARE(defaults.boolValue(QStringLiteral("autoSaveEnabled")), true);
    // A key neither stored nor registered gives an invalid variant, and an empty string when asked
    // for as text.
    QVERIFY(!defaults.object(QStringLiteral("missing")).isValid());
    QCOMPARE(defaults.string(QStringLiteral("missing")), QString());
}

void UserDefaultsTests::writesSignalEveryInstanceOnTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    UserDefaults first(path);
    UserDefaults second(path);
    QSignalSpy secondKeys(&second, &UserDefaults::valueChanged);
    QSignalSpy secondAny(&second, &UserDefaults::changed);
    first.set(QStringLiteral("editor.focusMode"), true);
    // No event loop runs between the write and this check, so the signals must have arrived before
    // set returned.
    QCOMPARE(secondKeys.count(), 1);
    QCOMPARE(secondKeys.first().first().toString(), QStringLiteral("editor.focusMode"));
    QCOMPARE(secondAny.count(), 1);
    QCOMPARE(second.boolValue(QStringLiteral("editor.focusMode")), true);
}

void UserDefaultsTests::writesFromAnotherProcessAreNoticed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    UserDefaults defaults(path);
    defaults.set(QStringLiteral("kept"), 1);
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);

    // Another process replaces the file: one key changed, one added.
    QJsonObject object;
    // encode gives the form the store itself reads. The 2 differs from the 1 stored above, so this
    // key counts as changed.
    object[QStringLiteral("kept")] = Platform::UserDefaultsCoding::encode(qlonglong(2));
    object[QStringLiteral("added")] = Platform::UserDefaultsCoding::encode(QStringLiteral("x"));
    QFile file(path + QStringLiteral(".other"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
    file.close();
    // QFile::rename does not replace an existing file, so the old one goes first and the path is
    // missing for a moment.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".other"), path));

    // Runs the event loop until the change has been noticed. More than two signals are allowed,
    // since the removal and the rename may be seen apart.
    QTRY_VERIFY(spy.count() >= 2);
    QStringList keys;
    for (const auto &arguments : spy)
        keys.append(arguments.first().toString());
    QVERIFY(keys.contains(QStringLiteral("kept")));
    QVERIFY(keys.contains(QStringLiteral("added")));
    QCOMPARE(defaults.integer(QStringLiteral("kept")), 2);
}

void UserDefaultsTests::unchangedWritesStayQuiet()
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    defaults.set(QStringLiteral("k"), QStringLiteral("v"));
    // Attached after the first write, which is a real change and does signal.
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.set(QStringLiteral("k"), QStringLiteral("v"));
    defaults.remove(QStringLiteral("never-set"));
    QTest::qWait(100); // the file watcher sees our own save; it must not re-announce
    QCOMPARE(spy.count(), 0);
}

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where a damaged file is kept today.
QString keptPath(const QString &path)
{
    return path + QStringLiteral(".damaged-") + QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

void UserDefaultsTests::unreadableFileIsKeptAsideBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Only the comma before the closing brace is wrong, but Qt's JSON parser refuses the whole
    // document for it.
    QTest::newRow("one trailing comma")
        << QByteArray("{\n  \"editor.fontSize\": {\"type\": \"integer\", \"value\": 17},\n}\n");
    QTest::newRow("cut short") << QByteArray("{\"editor.fontSize\": {\"type\": \"int");
    // This is valid JSON, so a successful parse is not enough: settings need an object at the top.
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // Every save writes "{}" at least: nothing in the file means it lost its settings.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("\n  \n");
}

void UserDefaultsTests::unreadableFileIsKeptAsideBeforeAnythingIsWritten()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // Drops notices left by earlier tests and rows, so that the single one counted below belongs
    // to this file.
    Platform::UserNotices::takePending();

    UserDefaults defaults(path);
    QVERIFY(defaults.storedKeys().isEmpty());
    // Nothing has been set yet: opening the store is what puts the damaged file aside, byte for
    // byte.
    QCOMPARE(contentsOf(keptPath(path)), contents);
    QVERIFY(defaults.set(QStringLiteral("k"), 1));
    // The new file holds just the key set now; nothing is picked out of the damaged text, not even
    // the font size in the first row.
    QCOMPARE(QJsonDocument::fromJson(contentsOf(path)).object().keys(), QStringList{QStringLiteral("k")});
    // Looked at once more, because the save in between must leave the kept file alone.
    QCOMPARE(contentsOf(keptPath(path)), contents);

    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(path) && notices.first().message.contains(keptPath(path)),
             qPrintable(notices.first().message));
    // A file that reads well is not kept aside, and nobody is told.
    UserDefaults again(dir.filePath(QStringLiteral("other.json")));
    again.set(QStringLiteral("k"), 2);
    UserDefaults reread(dir.filePath(QStringLiteral("other.json")));
    QCOMPARE(reread.integer(QStringLiteral("k")), 2);
    QCOMPARE(Platform::UserNotices::takePending().size(), 0);
}

void UserDefaultsTests::unreadableFileFromAnotherProgramIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults defaults(path);
    defaults.set(QStringLiteral("kept"), 1);
    Platform::UserNotices::takePending();

    // Another program replaces the file with one that does not read.
    const QByteArray broken("{\"kept\": {\"type\": \"integer\", \"value\": 2},}");
    QFile file(path + QStringLiteral(".other"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    // On POSIX systems std::rename replaces the target in one step, so the path is never missing,
    // unlike in the test that removes the file first.
    QVERIFY(std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0);

    // The broken text has 2 for the key and the store has 1, so the value read next tells which of
    // them is in use.
    QTRY_COMPARE(contentsOf(keptPath(path)), broken);
    // The settings in use stay, and are written back in the file's place.
    QCOMPARE(defaults.integer(QStringLiteral("kept")), 1);
    // Needs a wait of its own, as the kept file can appear before the settings are written back.
    QTRY_COMPARE(QJsonDocument::fromJson(contentsOf(path)).object().keys(), QStringList{QStringLiteral("kept")});
    QCOMPARE(Platform::UserNotices::takePending().size(), 1);
}

void UserDefaultsTests::fullDiskKeepsTheFileAndTheValues()
{
    // A file system of its own, so that filling it leaves the other disks alone.
    TestSupport::FullDisk disk;
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    const QString path = disk.filePath(QStringLiteral("Tessaryn/defaults.json"));
    UserDefaults defaults(path);
    // Twelve keys to begin with. Later "sidebar" adds a thirteenth, while "key3" only changes its
    // value.
    for (int i = 0; i < 12; ++i)
        QVERIFY(defaults.set(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i)));
    const QByteArray before = contentsOf(path);
    Platform::UserNotices::takePending();
    QVERIFY(disk.fill());

    // Two changes while the disk is full: the file keeps every setting it had, the
    // values in use stay (the new ones too), and the user hears of it once.
    QVERIFY(!defaults.set(QStringLiteral("sidebar"), true));
    // False means that the file was not written, not that the value was turned down: it is read
    // back further down.
    QVERIFY(!defaults.set(QStringLiteral("key3"), QStringLiteral("changed")));
    // A save that wrote straight into this file and then ran out of room would have cut it short.
    QCOMPARE(contentsOf(path), before);
    QCoreApplication::processEvents(); // the folder watch saw the failed save come and go
    QCOMPARE(defaults.storedKeys().size(), 13);
    QCOMPARE(defaults.string(QStringLiteral("key11")), QStringLiteral("value 11"));
    QCOMPARE(defaults.string(QStringLiteral("key3")), QStringLiteral("changed"));
    QVERIFY(defaults.boolValue(QStringLiteral("sidebar")));
    // This instance gets the 13 values in memory from the one still alive; the file holds 12.
    QCOMPARE(UserDefaults(path).storedKeys().size(), 13);
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(path), qPrintable(notices.first().message));

    // With room again the next change stores everything.
    QVERIFY(disk.makeRoom());
    // Only one key is set, but a save writes the whole set, so the two changes that failed before
    // reach the file with it.
    QVERIFY(defaults.set(QStringLiteral("key0"), QStringLiteral("again")));
    const QJsonObject stored = QJsonDocument::fromJson(contentsOf(path)).object();
    QCOMPARE(stored.size(), 13);
    QVERIFY(stored.contains(QStringLiteral("sidebar")));
    QVERIFY(Platform::UserNotices::takePending().isEmpty());
}

void UserDefaultsTests::integersBeyondSixtyFourBitsReadAsNone_data()
{
    QTest::addColumn<QByteArray>("stored"); // the "value" of an "int" entry
    QTest::addColumn<QVariant>("read");
    QTest::newRow("huge") << QByteArray("1e300") << QVariant();
    QTest::newRow("huge negative") << QByteArray("-1e300") << QVariant();
    // This is 2^63, one more than the largest value. That largest value, turned into a double,
    // rounds up to the same number, so a simple greater-than check on doubles would let this one
    // through.
    QTest::newRow("just past the range") << QByteArray("9223372036854775808") << QVariant();
    // This is -2^63, still inside the range and exact as a double, so it must be kept.
    QTest::newRow("lowest") << QByteArray("-9223372036854775808") << QVariant(qlonglong(std::numeric_limits<qint64>::min()));
    // The fraction is cut off, not rounded: 2.75 gives 2.
    QTest::newRow("fraction") << QByteArray("2.75") << QVariant(qlonglong(2));
    QTest::newRow("text beyond the range") << QByteArray("\"9223372036854775808\"") << QVariant();
}

void UserDefaultsTests::integersBeyondSixtyFourBitsReadAsNone()
{
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Put together as text because set takes typed values and could not produce these numbers. The
    // third row, for example, stores {"k":{"type":"int","value":9223372036854775808}}.
    file.write(R"({"k":{"type":"int","value":)" + stored + "}}");
    file.close();
    UserDefaults defaults(path);
    // A number outside the range reads like a key that is not there, not as the nearest limit or a
    // wrapped value.
    QCOMPARE(defaults.object(QStringLiteral("k")), read);
}
