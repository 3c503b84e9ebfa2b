#include "PlatformTests.h"

#include "Platform/PathText.h"
#include "Platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Platform::StandardFolders;

void StandardFoldersTests::honoursAbsoluteXdgVariables_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    QTest::newRow("data set") << QByteArray("XDG_DATA_HOME") << "/x/data" << "/x/data";
    QTest::newRow("data unset") << QByteArray("XDG_DATA_HOME") << "" << home + "/.local/share";
    QTest::newRow("data relative is ignored") << QByteArray("XDG_DATA_HOME") << "rel" << home + "/.local/share";
    QTest::newRow("state set") << QByteArray("XDG_STATE_HOME") << "/x/state/" << "/x/state";
    QTest::newRow("state unset") << QByteArray("XDG_STATE_HOME") << "" << home + "/.local/state";
}

void StandardFoldersTests::honoursAbsoluteXdgVariables()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv(variable.constData());
    qputenv(variable.constData(), value.toUtf8());
    const QString actual = variable == "XDG_DATA_HOME" ? StandardFolders::dataHome() : StandardFolders::stateHome();
    qputenv(variable.constData(), saved);
    QCOMPARE(actual, expected);
}

void StandardFoldersTests::privateTempFolderIsOwnerOnly()
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString folder = StandardFolders::privateTempFolder();
    qputenv("XDG_RUNTIME_DIR", saved);
    QVERIFY(folder.startsWith(runtime.path()));
    const QFileInfo info(folder);
    QVERIFY(info.isDir());
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void StandardFoldersTests::homeIsAbbreviatedOnlyAsAWholeLeadingFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below home") << "/home/al/Pictures/media" << "/home/al" << "~/Pictures/media";
    QTest::newRow("home itself") << "/home/al" << "/home/al" << "~";
    QTest::newRow("longer name") << "/home/alice/x" << "/home/al" << "/home/alice/x";
    QTest::newRow("home inside the path") << "/srv/home/al/x" << "/home/al" << "/srv/home/al/x";
    QTest::newRow("home twice") << "/home/al/home/al" << "/home/al" << "~/home/al";
    QTest::newRow("root as home") << "/x" << "/" << "/x";
    QTest::newRow("no home") << "/x" << "" << "/x";
}

void StandardFoldersTests::homeIsAbbreviatedOnlyAsAWholeLeadingFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(Platform::PathText::abbreviatingHome(path, home), expected);
}
