#include "PlatformTests.h"

#include "Platform/DefaultApplications.h"
#include "Platform/UserNotices.h"

#include "TestSupport/StandInOpener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

void DefaultApplicationsTests::whatNothingOpenedIsTold_data()
{
    QTest::addColumn<QByteArray>("shebang");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("opened");
    const QByteArray shell("#!/bin/sh\n");
    QTest::newRow("an application took it") << shell << QByteArray("exit 0\n") << true << true;
    QTest::newRow("no application for the type") << shell << QByteArray("exit 3\n") << true << false;
    QTest::newRow("the opener is killed") << shell << QByteArray("kill -9 $$\n") << true << false;
    QTest::newRow("the opener cannot be started")
        << QByteArray("#!/nonexistent/tessaryn-interpreter\n") << QByteArray("exit 0\n") << false << false;
}

// The desktop's opener answers only when it ends: what it did not open is named in a
// notice, and what it opened is not.
void DefaultApplicationsTests::whatNothingOpenedIsTold()
{
    QFETCH(QByteArray, shebang);
    QFETCH(QByteArray, ending);
    QFETCH(bool, started);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.csv"));
    Platform::UserNotices::takePending();
    TestSupport::StandInOpener opener(shebang, ending);
    Platform::DefaultApplications::open(QUrl::fromLocalFile(file));

    // Once the opener has ended, nothing of it is left.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty());
    QCOMPARE(opener.handed(), started ? QStringList{file} : QStringList());
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    if (opened) {
        QVERIFY(notices.isEmpty());
        return;
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().title, QString::fromUtf8("Couldn’t open “table.csv”"));
    QCOMPARE(notices.first().message, QString::fromUtf8("No application on this computer could open “table.csv”."));
}
