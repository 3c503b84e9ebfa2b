/*
 * Checks that a mark taken now and one given in wall-clock time both land on the steady clock, in
 * nanoseconds. The variable naming the trace file must be set before the first mark.
 */
#include "PlatformTests.h"

#include "Platform/LaunchTrace.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono;

void LaunchTraceTests::marksLandOnTheMonotonicClock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace"));
    // Read once, at the first mark of the process.
    qputenv("TESSARYN_LAUNCH_TRACE", QFile::encodeName(path));
    const qint64 before = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    Platform::LaunchTrace::mark("native");
    // A page tells its moments on the wall clock: one from 200 ms ago.
    Platform::LaunchTrace::markAtEpochMs(
        "page", duration<double, std::milli>(system_clock::now().time_since_epoch()).count() - 200);
    const qint64 after = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    qunsetenv("TESSARYN_LAUNCH_TRACE");

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QByteArray, qint64> marks;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A line holds a name and a number. The empty piece after the last line break has one
        // field and is passed over.
        if (fields.size() == 2)
            marks.insert(fields[0], fields[1].toLongLong());
    }
    QCOMPARE(marks.size(), 2);
    QVERIFY(marks.value("native") >= before && marks.value("native") <= after);
    const qint64 earlier = marks.value("native") - marks.value("page");
    // Allows 50 ms either way: "page" is worked out after "native", so a pause of 5 ms between
    // them gives 195 ms.
    QVERIFY2(earlier > 150'000'000 && earlier < 250'000'000, QByteArray::number(earlier).constData());
}
