// The runner that gives each test needing an X display a display of its own. The
// whole suite starts many of them at once, beside other copies of the suite: a
// test must never run on a display that is not its own, nor without one.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QString runner()
{
    return QStringLiteral(TESSARYN_WITH_VIRTUAL_DISPLAY);
}

} // namespace

class VirtualDisplayTests : public QObject {
    Q_OBJECT
private slots:
    void displaysStartedTogetherAreEachTheirOwn();
    void clientsComingAsOthersLeaveAllGetIn();
    void aServerThatCannotStartRunsNothing();
    void theCommandsExitStatusIsTheRuns();
};

void VirtualDisplayTests::displaysStartedTogetherAreEachTheirOwn()
{
    // Each display gets a screen width of its own: the width the command sees tells
    // whose server it reached.
    constexpr int displays = 16;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < displays; ++i) {
        auto run = std::make_unique<QProcess>();
        run->start(runner(), {QStringLiteral("-s"), QStringLiteral("-screen 0 %1x480x24").arg(640 + i),
                              QStringLiteral("xdotool"), QStringLiteral("getdisplaygeometry")});
        runs.push_back(std::move(run));
    }
    // Every run ends before any is judged: one stopped early would leave its server behind.
    bool allEnded = true;
    for (const auto &run : runs)
        allEnded = run->waitForFinished(120000) && allEnded;
    QVERIFY2(allEnded, "a virtual display run did not end");
    for (int i = 0; i < displays; ++i) {
        QProcess &run = *runs[i];
        const QByteArray errors = run.readAllStandardError();
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == 0, errors.constData());
        QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray::number(640 + i) + " 480");
    }
}

void VirtualDisplayTests::clientsComingAsOthersLeaveAllGetIn()
{
    // As a journey ends its application and starts a window manager: clients connect
    // while others close their connections, some of them the last one open.
    QProcess run;
    run.start(runner(), {QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("for client in 1 2 3 4 5 6; do"
                                        " (for i in $(seq 100); do xprop -root _NET_ACTIVE_WINDOW >/dev/null 2>&1 || echo refused; done) &"
                                        " done; wait")});
    QVERIFY(run.waitForFinished(300000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput().count("refused"), 0);
}

void VirtualDisplayTests::aServerThatCannotStartRunsNothing()
{
    // An X server that finds its display taken, every time it is started.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString server = folder.filePath(QStringLiteral("Xvfb"));
    QFile script(server);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho '(EE) Server is already active for display 0' >&2\nexit 1\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), folder.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    run.setProcessEnvironment(environment);
    const QString ran = folder.filePath(QStringLiteral("ran"));
    run.start(runner(), {QStringLiteral("touch"), ran});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY(run.exitCode() != 0);
    QVERIFY2(!QFile::exists(ran), "the command ran without a display of its own");
    QVERIFY(run.readAllStandardError().contains("Server is already active"));
}

void VirtualDisplayTests::theCommandsExitStatusIsTheRuns()
{
    QProcess run;
    run.start(runner(), {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 3")});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 3);
}

QTEST_GUILESS_MAIN(VirtualDisplayTests)
#include "VirtualDisplayTests.moc"
