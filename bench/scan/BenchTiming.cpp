/*
 * Measures time and memory for the benchmarks and prints the results. Whole programs go through
 * `runOnce`, which forks, executes and waits, while work inside the process is called directly;
 * both keep the fastest run after a discarded one. `waitFor` drives the event loop of the calling
 * thread, so it needs a running application object.
 */
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench {

namespace {

double runOnce(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    // `argv` points into the byte arrays of `storage`, so it is filled only once `storage` has
    // stopped growing, and `storage` must outlive the `execvp` call.
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    // The child leaves through `_exit` if the program cannot be started, so output buffered by the
    // parent is not flushed a second time.
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

double timeProcess(const QString &program, const QStringList &arguments, int runs)
{
    runOnce(program, arguments);
    // Starts at the largest double so that the first run replaces it; `runs` must be at least 1
    // for a real time.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        best = std::min(best, runOnce(program, arguments));
    return best;
}

double timeBest(const std::function<void()> &work, int runs)
{
    work();
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field counts resident pages: 2,500 pages of 4,096 bytes give 10,240,000.
    return fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void printValue(const char *name, double value, const char *unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace Bench
