/*
 * Holds back chosen steps of the running application and lets them go on cue, so a test can fix an
 * order that is otherwise left to timing. installFromEnvironment() gives the document plugin and
 * the file writer their hooks; steps from the plugin then go through one of two Parks, which run()
 * arms and releases. describe() reads the same shared state. Nothing here locks, so steps and
 * commands must come on one thread.
 */
#include "App/Automation/TestSwitches.h"

#include "Core/Editor/Document/DocumentPlugin.h"
#include "Platform/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QList>
#include <QThread>

#include <functional>

namespace Tessaryn::TestSwitches {
namespace {

struct Park {
    bool armed = false;
    QList<std::function<void()>> waiting;

    void take(std::function<void()> step)
    {
        if (armed)
            waiting << std::move(step);
        else
            step();
    }
    // Disarms and empties the list before running anything, so a step that parks another one finds
    // the Park open and the loop's list unchanged. With three steps waiting it runs them in order
    // of arrival and returns 3; a step that arrives meanwhile runs at once and is not counted.
    int release()
    {
        armed = false;
        const QList<std::function<void()>> steps = std::exchange(waiting, {});
        for (const std::function<void()> &step : steps)
            step();
        return int(steps.size());
    }
};

Park &park()
{
    static Park parked;
    return parked;
}

Park &editReports()
{
    static Park parked;
    return parked;
}

// Counts the key presses the application has read: each reaches a window first.
class KeyPressCount : public QObject {
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A press is seen again for each widget it is delivered to, so only the window's copy
        // counts; otherwise one key could add several.
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            ++count;
        return false;
    }
};

KeyPressCount *keyPresses = nullptr;

// The save stops on the interface's thread, as it runs there: the test sees "paused" in the
// folder, not an answer on the socket, which waits with everything else.
void pauseBeforeReplacing(const QDir &folder, const QString &path)
{
    QFile pauseAt(folder.filePath(QStringLiteral("pause-at")));
    // A missing file or another path lets the save go on; trimming allows a final newline in the
    // file.
    if (!pauseAt.open(QIODevice::ReadOnly) || QString::fromUtf8(pauseAt.readAll()).trimmed() != path)
        return;
    pauseAt.close();
    QFile paused(folder.filePath(QStringLiteral("paused")));
    if (paused.open(QIODevice::WriteOnly))
        paused.write(path.toUtf8());
    paused.close();
    const QDeadlineTimer bound(120'000);
    while (!QFile::exists(folder.filePath(QStringLiteral("go"))) && !bound.hasExpired())
        QThread::msleep(5);
    // Without this the next save of the same path would write "paused" again.
    QFile::remove(folder.filePath(QStringLiteral("pause-at")));
}

} // namespace

void installFromEnvironment()
{
    keyPresses = new KeyPressCount(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keyPresses);
    const QString folder = qEnvironmentVariable("TESSARYN_PAUSE_BEFORE_REPLACING");
    if (!folder.isEmpty()) {
        Platform::AtomicFileWriter::setBeforeReplacing([folder = QDir(folder)](const QString &path) {
            pauseBeforeReplacing(folder, path);
        });
    }
    DocumentPlugin::setReplacementPark([](std::function<void()> step) { park().take(std::move(step)); });
    DocumentPlugin::setEditReportPark([](std::function<void()> step) { editReports().take(std::move(step)); });
}

QJsonObject run(const QJsonObject &request)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    if (command == QLatin1String("parkReplacements")) {
        park().armed = true;
        return {{QStringLiteral("ok"), true}};
    }
    if (command == QLatin1String("releaseReplacements"))
        return {{QStringLiteral("ok"), true}, {QStringLiteral("released"), park().release()}};
    if (command == QLatin1String("parkEditReports")) {
        editReports().armed = true;
        return {{QStringLiteral("ok"), true}};
    }
    // Steps already waiting stay: with two parked, a third report now runs ahead of them, and
    // "releaseEditReports" later returns 2.
    if (command == QLatin1String("letEditReportsThrough")) {
        editReports().armed = false;
        return {{QStringLiteral("ok"), true}};
    }
    if (command == QLatin1String("releaseEditReports"))
        return {{QStringLiteral("ok"), true}, {QStringLiteral("released"), editReports().release()}};
    return {};
}

void describe(QJsonObject &state)
{
    state[QStringLiteral("parkedReplacements")] = int(park().waiting.size());
    state[QStringLiteral("parkedEditReports")] = int(editReports().waiting.size());
    state[QStringLiteral("keyPressesRead")] = keyPresses ? keyPresses->count : 0;
}

} // namespace Tessaryn::TestSwitches
