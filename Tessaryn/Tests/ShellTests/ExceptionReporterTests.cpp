/*
 * Checks how an uncaught exception becomes an entry in a log file, from its wording to its
 * delivery. The first test builds the message and stamps it with a time; the next two append
 * entries to files in temporary folders, from one thread and then from eight. The last lets a
 * handler throw during event delivery and reads the reporter's own log, so it needs a running
 * application that catches what handlers throw.
 */
#include "ShellTests.h"

#include "Shell/UncaughtExceptionReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Tessaryn;

namespace {

// A file that cannot be opened reads as empty, so a missing log fails a comparison of its text
// instead of stopping the test.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An object whose event handler throws.
class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("the handler gave up");
        // Reached only by events that did not throw, so the count shows which deliveries got
        // through.
        ++handled;
        return QObject::event(event);
    }
};

} // namespace

void ExceptionReporterTests::messageForm_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("expected");
    QTest::newRow("reason and stack") << "index out of range" << QStringList{"0 frame", "1 frame"}
                                      << "Uncaught std::out_of_range: index out of range\n0 frame\n1 frame";
    // The separator after the type stays when the reason is empty, which leaves a space at the end
    // of the line.
    QTest::newRow("no reason") << "" << QStringList{"0 frame"} << "Uncaught std::out_of_range: \n0 frame";
    QTest::newRow("no stack") << "gone" << QStringList{} << "Uncaught std::out_of_range: gone\n";
}

void ExceptionReporterTests::messageForm()
{
    QFETCH(QString, reason);
    QFETCH(QStringList, stack);
    QFETCH(QString, expected);
    const QString message = UncaughtExceptionReporter::message(QStringLiteral("std::out_of_range"), reason, stack);
    QCOMPARE(message, expected);
    const QDateTime time(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // An entry ends in two newlines after the message. With no stack the message already ends in
    // one, so that entry closes with three.
    QCOMPARE(UncaughtExceptionReporter::entry(time, message), "[2025-03-04T05:06:07Z] " + expected.toUtf8() + "\n\n");
}

void ExceptionReporterTests::entriesAreAppended()
{
    QTemporaryDir home;
    // Neither folder in this path exists yet: the first append has to make both.
    const QString path = home.filePath(QStringLiteral("state/Tessaryn/exceptions.log"));
    UncaughtExceptionReporter::appendToFile(path, "first\n\n");
    QCOMPARE(contents(path), QByteArray("first\n\n"));
    // Masking leaves just the read bits of group and others, and both must be off.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    UncaughtExceptionReporter::appendToFile(path, "second\n\n");
    QCOMPARE(contents(path), QByteArray("first\n\nsecond\n\n"));
    // A folder that cannot be made: nothing is written, nothing is thrown.
    UncaughtExceptionReporter::appendToFile(path + QStringLiteral("/below-a-file/exceptions.log"), "lost\n\n");
    QCOMPARE(contents(path), QByteArray("first\n\nsecond\n\n"));
}

void ExceptionReporterTests::concurrentEntriesStayWhole()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("exceptions.log"));
    constexpr int threads = 8;
    constexpr int perThread = 40;
    // Entries larger than a pipe buffer page, so a split write would show.
    const QString stack = QStringList(200, QStringLiteral("frame in some library")).join(QLatin1Char('\n'));
    // 200 frames of 21 characters with 199 newlines make 4399 bytes of stack in each entry.
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is copied because the loop goes on changing it; the path and stack are
        // shared by reference and outlive the workers, which are joined below.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const QString message = UncaughtExceptionReporter::message(QStringLiteral("T%1").arg(t),
                                                                           QStringLiteral("entry %1").arg(i), stack.split('\n'));
                UncaughtExceptionReporter::appendToFile(path, UncaughtExceptionReporter::entry(QDateTime::currentDateTimeUtc(), message));
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    const QString text = QString::fromUtf8(contents(path));
    // A blank line ends an entry and the stack has none inside it, so the split gives one part per
    // entry: 8 × 40 = 320. Entries may come in any order.
    const QStringList entries = text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), threads * perThread);
    // One digit after the T is enough for threads 0 to 7; a higher thread count needs a wider
    // pattern.
    const QRegularExpression form(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\] Uncaught T\\d: entry \\d+\n")
                                  + QRegularExpression::escape(stack) + QStringLiteral("$"));
    for (const QString &entry : entries)
        QVERIFY2(form.match(entry).hasMatch(), qPrintable(entry.left(80)));
}

void ExceptionReporterTests::eventHandlerExceptionIsReported()
{
    const QString path = UncaughtExceptionReporter::logFilePath();
    QVERIFY(path.endsWith(QStringLiteral("/Tessaryn/exceptions.log")));
    QVERIFY(path.startsWith(qEnvironmentVariable("XDG_STATE_HOME")));
    // An entry left by an earlier run would spoil the count of one at the end.
    QFile::remove(path);
    Thrower thrower;
    // Announced before the throw: the critical message is expected, and the test fails if it does
    // not come.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Uncaught std::runtime_error: the handler gave up\n")));
    QEvent failing(QEvent::User);
    // The exception does not reach this caller; the delivery counts as not handled.
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &failing));
    // The application goes on delivering events.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
    // Runs the event loop until the posted event arrives. Its type is one above the throwing one,
    // and the count of 1 shows that the failed event was not counted.
    QTRY_COMPARE(thrower.handled, 1);
    const QByteArray log = contents(path);
    QVERIFY(log.startsWith('['));
    QVERIFY(log.contains("] Uncaught std::runtime_error: the handler gave up\n"));
    QVERIFY(log.endsWith("\n\n"));
    QCOMPARE(log.count("Uncaught "), 1);
}
