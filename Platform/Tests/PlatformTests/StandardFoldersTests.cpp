/*
 * Checks where per-user folders are placed by changing XDG environment variables around a single
 * call. An absolute value is used, while an empty or relative one gives way to the default below
 * the home folder. The temporary folder must lie inside the runtime folder and be closed to group
 * and others.
 */
#include "PlatformTests.h"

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
    // The trailing slash is dropped: "/x/state/" comes back as "/x/state".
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
    // Put back before the comparison: a failing QCOMPARE returns at once and would leave the row's
    // value in the environment of the whole process.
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
    // The mask keeps the read and write bits of group and others, so an empty result means that
    // none of them is set.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}
