// Watcher benchmark: 20,000 files written into 500 new folders under a watched
// root by another thread. For the raw event stream, the root watcher and
// inotifywait (when installed) it prints how long after the last write every
// path (for the watcher: every changed folder) had been delivered, and how many
// were lost. A lost event queue counts as nothing lost only when the overflow was
// reported and a rescan of the tree then finds every path.
#include "Platform/FileEventStream.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int kFolders = 500;
constexpr int kFilesPerFolder = 40;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString folderPath(const QString &root, int folder) { return root + QStringLiteral("/d%1").arg(folder, 3, 10, QLatin1Char('0')); }
QString filePath(const QString &root, int folder, int file)
{
    return folderPath(root, folder) + QStringLiteral("/n%1.md").arg(file, 2, 10, QLatin1Char('0'));
}

QSet<QString> expectedPaths(const QString &root, bool withFiles)
{
    QSet<QString> paths;
    for (int f = 0; f < kFolders; ++f) {
        paths.insert(folderPath(root, f));
        for (int i = 0; withFiles && i < kFilesPerFolder; ++i)
            paths.insert(filePath(root, f, i));
    }
    return paths;
}

// Writes the tree from another thread, as another program would; lastWrite is
// the moment its last file was closed.
class Writer {
public:
    explicit Writer(QString root) : m_root(std::move(root)) {}
    ~Writer() { join(); }
    void start()
    {
        m_thread = std::thread([this] {
            const QByteArray content("# note\n\nsome text\n");
            for (int f = 0; f < kFolders; ++f) {
                ::mkdir(QFile::encodeName(folderPath(m_root, f)).constData(), 0755);
                for (int i = 0; i < kFilesPerFolder; ++i) {
                    const int fd = ::open(QFile::encodeName(filePath(m_root, f, i)).constData(),
                                          O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd >= 0) {
                        [[maybe_unused]] const auto written = ::write(fd, content.constData(), size_t(content.size()));
                        ::close(fd);
                    }
                }
            }
            m_lastWrite = nowNs();
            m_done = true;
        });
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    qint64 lastWrite() const { return m_lastWrite; }

private:
    QString m_root;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_lastWrite{0};
};

struct Outcome {
    double delayMs = 0; // from the last write until everything (or the last path seen) was delivered
    int lost = 0;
    int overflows = 0;
    int batches = 0;
};

// Runs the event loop until `remaining` is empty (or a time limit passes) while the
// writer fills `root`; `deliveredAt` is set when the last expected path arrived.
Outcome waitForDelivery(const QString &root, Writer &writer, QSet<QString> &remaining, qint64 &deliveredAt,
                        const int &overflows, const int &batches, bool withFiles)
{
    QEventLoop loop;
    QElapsedTimer limit, quiet;
    qsizetype lastRemaining = remaining.size();
    qint64 lastProgressAt = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (remaining.size() != lastRemaining) {
            lastRemaining = remaining.size();
            lastProgressAt = nowNs();
            quiet.restart();
        }
        // Done when everything came, or when nothing more has come for 2 s.
        if (writer.done() && (remaining.isEmpty() || quiet.elapsed() > 2000 || limit.elapsed() > 30000))
            loop.quit();
    });
    limit.start();
    quiet.start();
    writer.start();
    poll.start();
    loop.exec();
    writer.join();
    if (deliveredAt == 0)
        deliveredAt = lastProgressAt; // the last delivery seen, for a watcher that lost some
    Outcome outcome;
    outcome.overflows = overflows;
    outcome.batches = batches;
    outcome.delayMs = std::max<qint64>(deliveredAt - writer.lastWrite(), 0) / 1e6;
    if (!remaining.isEmpty() && overflows > 0) {
        // The overflow asked for a rescan: what the tree holds now counts as found.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (withFiles || it.fileInfo().isDir())
                remaining.remove(path);
        }
        outcome.delayMs = std::max<qint64>(nowNs() - writer.lastWrite(), 0) / 1e6;
    }
    outcome.lost = int(remaining.size());
    return outcome;
}

Outcome runStream(const QString &root)
{
    QSet<QString> remaining = expectedPaths(root, true);
    qint64 deliveredAt = 0;
    int overflows = 0, batches = 0;
    Platform::FileEventStream stream(root);
    QObject::connect(&stream, &Platform::FileEventStream::eventsArrived, &stream,
                     [&](const QStringList &paths, const QList<quint32> &flags) {
                         ++batches;
                         for (qsizetype i = 0; i < paths.size(); ++i) {
                             if (flags[i] & Platform::FileEventFlag::MustScanSubDirs)
                                 ++overflows;
                             remaining.remove(paths[i]);
                         }
                         if (remaining.isEmpty() && deliveredAt == 0)
                             deliveredAt = nowNs();
                     });
    if (!stream.start())
        return {};
    Writer writer(root);
    return waitForDelivery(root, writer, remaining, deliveredAt, overflows, batches, true);
}

Outcome runWatcher(const QString &root)
{
    // Every new file puts its folder in the change's folder set, every new folder the root.
    QSet<QString> remaining = expectedPaths(root, false);
    remaining.insert(root);
    qint64 deliveredAt = 0;
    int overflows = 0, batches = 0;
    Zorvel::FileWatcher watcher;
    watcher.setFilter(Zorvel::FileFilter::markdownEditor());
    const auto watch = watcher.startWatching(root, [&](const Zorvel::FSChange &change) {
        ++batches;
        if (change.rescan.contains(root))
            ++overflows;
        for (const QString &dir : change.dirs)
            remaining.remove(dir);
        if (remaining.isEmpty() && deliveredAt == 0)
            deliveredAt = nowNs();
    });
    Writer writer(root);
    Outcome outcome = waitForDelivery(root, writer, remaining, deliveredAt, overflows, batches, false);
    watcher.stopWatching(watch);
    return outcome;
}

// inotifywait over the same workload, when it is installed.
std::optional<Outcome> runInotifywait(const QString &root)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("inotifywait"));
    if (program.isEmpty())
        return std::nullopt;
    QSet<QString> remaining = expectedPaths(root, true);
    qint64 deliveredAt = 0;
    const int overflows = 0, batches = 0;
    QProcess process;
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        pending += process.readAllStandardOutput();
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1)
            remaining.remove(QString::fromUtf8(pending.constData() + start, end - start));
        pending.remove(0, start);
        if (remaining.isEmpty() && deliveredAt == 0)
            deliveredAt = nowNs();
    });
    // Line-buffered, so that its output is not held back in a pipe buffer.
    const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
    const QStringList arguments{"-m", "-r", "-q", "-e", "create,modify,moved_to", "--format", "%w%f", root};
    if (stdbuf.isEmpty())
        process.start(program, arguments);
    else
        process.start(stdbuf, QStringList{"-oL", program} + arguments);
    // Watches are in place once it says so on standard error (quiet mode still does).
    QElapsedTimer ready;
    ready.start();
    QByteArray errors;
    while (!errors.contains("established") && ready.elapsed() < 5000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        errors += process.readAllStandardError();
    }
    if (process.state() == QProcess::NotRunning)
        return std::nullopt;
    Writer writer(root);
    Outcome outcome = waitForDelivery(root, writer, remaining, deliveredAt, overflows, batches, true);
    process.terminate();
    process.waitForFinished(2000);
    return outcome;
}

void print(const char *name, const Outcome &outcome)
{
    // With paths lost, the time is that of the last path that did arrive.
    std::printf("watch.%s.delivery_after_last_write: %.1f ms\n", name, outcome.delayMs);
    std::printf("watch.%s.lost: %d count\n", name, outcome.lost);
    std::printf("watch.%s.overflows: %d count\n", name, outcome.overflows);
    if (outcome.batches > 0)
        std::printf("watch.%s.batches: %d count\n", name, outcome.batches);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("watch.files: %d count\nwatch.folders: %d count\n", kFolders * kFilesPerFolder, kFolders);

    QTemporaryDir streamRoot, watcherRoot, toolRoot;
    const Outcome stream = runStream(streamRoot.path());
    print("stream", stream);
    const Outcome watcher = runWatcher(watcherRoot.path());
    print("watcher", watcher);
    if (const auto tool = runInotifywait(toolRoot.path())) {
        print("inotifywait", *tool);
        if (tool->delayMs > 0)
            std::printf("watch.stream_vs_inotifywait: %.2f ratio\n", stream.delayMs / tool->delayMs);
    } else {
        std::printf("watch.inotifywait: not installed\n");
    }
    return stream.lost == 0 && watcher.lost == 0 ? 0 : 1;
}
