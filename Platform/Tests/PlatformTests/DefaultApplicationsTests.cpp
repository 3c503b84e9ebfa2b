#include "PlatformTests.h"

#include "Platform/DefaultApplications.h"
#include "Platform/OpenFileLimit.h"
#include "Platform/ProgramLauncher.h"
#include "Platform/UserNotices.h"

#include "TestSupport/StandInOpener.h"
#include "TestSupport/TestFiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

void DefaultApplicationsTests::programsStartedGetNothingOfTheApplication_data()
{
    QTest::addColumn<bool>("detached");
    QTest::newRow("the desktop's opener, followed") << false;
    QTest::newRow("a program on its own (a new instance)") << true;
}

// A program the application starts holds standard input, output and error and none of the
// application's other descriptors, even one numbered above its own limit, and runs with the
// open-file limit of the session that started the application.
void DefaultApplicationsTests::programsStartedGetNothingOfTheApplication()
{
    QFETCH(bool, detached);
    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
    const rlimit session{256, before.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &session) == 0);
    const auto restore = qScopeGuard([before] { ::setrlimit(RLIMIT_NOFILE, &before); });
    Platform::OpenFileLimit::raise();
    // A descriptor exec would keep open, numbered above the session's limit.
    const int opened = ::open("/dev/null", O_RDONLY);
    const int kept = ::fcntl(opened, F_DUPFD, 300);
    ::close(opened);
    QVERIFY(kept >= 300);
    const auto closeKept = qScopeGuard([kept] { ::close(kept); });

    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    const QByteArray script = "exec > '" + QFile::encodeName(report) + "' 2>&1\nls -l /proc/self/fd\n"
                              "grep 'Max open files' /proc/self/limits\n";
    std::optional<TestSupport::StandInOpener> opener;
    if (detached) {
        const QString program = dir.filePath(QStringLiteral("program"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(Platform::ProgramLauncher::startDetached(program, {}));
    } else {
        opener.emplace("#!/bin/sh\n", script);
        Platform::DefaultApplications::open(QUrl::fromLocalFile(dir.filePath(QStringLiteral("table.csv"))));
    }

    QString written;
    QTRY_VERIFY_WITH_TIMEOUT((written = QString::fromUtf8(TestSupport::readFile(report))).contains("Max open files"), 30000);
    // The listing's own handle on the folder it lists is the only other one it may show.
    static const QRegularExpression other(QStringLiteral("(\\d+) -> (.*)$"), QRegularExpression::MultilineOption);
    QStringList others;
    for (auto match = other.globalMatch(written); match.hasNext();) {
        const QRegularExpressionMatch descriptor = match.next();
        if (descriptor.captured(1).toInt() > 2 && !descriptor.captured(2).endsWith(QStringLiteral("/fd")))
            others << descriptor.captured(0);
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral(", "))));
    QVERIFY2(written.contains(QRegularExpression(QStringLiteral("Max open files +256 +%1 ").arg(before.rlim_max))), qPrintable(written));
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty());
}
