#include "PlatformTests.h"

#include "Platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using Platform::UserDefaults;

void UserDefaultsTests::typedValuesRoundTripThroughTheFile_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("integer") << QVariant(qlonglong(42));
    QTest::newRow("large integer") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("integral double stays double") << QVariant(2.0);
    QTest::newRow("double") << QVariant(0.25);
    QTest::newRow("text") << QVariant(QStringLiteral("Grüße / \"quoted\""));
    QTest::newRow("text list") << QVariant(QStringList{QStringLiteral("a"), QString()});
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
    QVERIFY(!defaults.hasStoredValue(QStringLiteral("autoSaveEnabled")));
    defaults.set(QStringLiteral("autoSaveEnabled"), false);
    QCOMPARE(defaults.boolValue(QStringLiteral("autoSaveEnabled")), false);
    defaults.remove(QStringLiteral("autoSaveEnabled"));
    QCOMPARE(defaults.boolValue(QStringLiteral("autoSaveEnabled")), true);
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
    object[QStringLiteral("kept")] = Platform::UserDefaultsCoding::encode(qlonglong(2));
    object[QStringLiteral("added")] = Platform::UserDefaultsCoding::encode(QStringLiteral("x"));
    QFile file(path + QStringLiteral(".other"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
    file.close();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".other"), path));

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
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.set(QStringLiteral("k"), QStringLiteral("v"));
    defaults.remove(QStringLiteral("never-set"));
    QTest::qWait(100); // the file watcher sees our own save; it must not re-announce
    QCOMPARE(spy.count(), 0);
}

void UserDefaultsTests::unreadableFileReadsAsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    UserDefaults defaults(path);
    QVERIFY(defaults.storedKeys().isEmpty());
    QVERIFY(defaults.set(QStringLiteral("k"), 1));
    QCOMPARE(defaults.integer(QStringLiteral("k")), 1);
}

void UserDefaultsTests::integersBeyondSixtyFourBitsReadAsNone_data()
{
    QTest::addColumn<QByteArray>("stored"); // the "value" of an "int" entry
    QTest::addColumn<QVariant>("read");
    QTest::newRow("huge") << QByteArray("1e300") << QVariant();
    QTest::newRow("huge negative") << QByteArray("-1e300") << QVariant();
    QTest::newRow("just past the range") << QByteArray("9223372036854775808") << QVariant();
    QTest::newRow("lowest") << QByteArray("-9223372036854775808") << QVariant(qlonglong(std::numeric_limits<qint64>::min()));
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
    file.write(R"({"k":{"type":"int","value":)" + stored + "}}");
    file.close();
    UserDefaults defaults(path);
    QCOMPARE(defaults.object(QStringLiteral("k")), read);
}
