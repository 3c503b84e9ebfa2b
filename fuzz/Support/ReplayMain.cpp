// The corpus replay the test suite runs: every committed input of a target (its
// corpus and the regression inputs of crashes once found), then, for the time
// asked, inputs derived from them by random byte-level changes. It needs no
// special compiler, so every build checks the targets; the coverage-guided search
// runs in the "fuzz" build (bench/fuzz).
//
//     tessaryn-fuzz -target=<name> [-seconds=N] [-seed=N] <file or folder>...
//
// A crash or a hang writes the input to "crash-<target>-<pid>" in the working
// folder before the process dies, so it can be committed as a regression input.
#include "FuzzTarget.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// The input being run, for the crash and hang reports (read from a signal handler).
const char *volatile currentData = nullptr;
volatile size_t currentSize = 0;
char crashPath[256] = {};
std::atomic<qint64> runStartedMs{-1};

void saveCurrentInput()
{
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    if (currentData && currentSize > 0)
        [[maybe_unused]] ssize_t written = ::write(fd, currentData, currentSize);
    ::close(fd);
    static const char saved[] = "tessaryn-fuzz: the input that failed is saved as ";
    [[maybe_unused]] ssize_t a = ::write(STDERR_FILENO, saved, sizeof saved - 1);
    [[maybe_unused]] ssize_t b = ::write(STDERR_FILENO, crashPath, std::strlen(crashPath));
    [[maybe_unused]] ssize_t c = ::write(STDERR_FILENO, "\n", 1);
}

void onFatalSignal(int signal)
{
    saveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installCrashReport(const QByteArray &target)
{
    std::snprintf(crashPath, sizeof crashPath, "crash-%s-%d", target.constData(), int(::getpid()));
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
}

// One input taking longer than this is a hang.
constexpr qint64 hangLimitMs = 20'000;

void startHangWatch(const QElapsedTimer &clock)
{
    std::thread([&clock] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const qint64 started = runStartedMs.load();
            if (started >= 0 && clock.elapsed() - started > hangLimitMs) {
                std::fprintf(stderr, "tessaryn-fuzz: one input ran for more than %lld s\n", hangLimitMs / 1000);
                saveCurrentInput();
                std::_Exit(3);
            }
        }
    }).detach();
}

QList<QByteArray> readInputs(const QStringList &paths)
{
    QList<QByteArray> inputs;
    auto add = [&inputs](const QString &file) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            inputs << f.readAll();
    };
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            QStringList files;
            while (it.hasNext())
                files << it.next();
            files.sort(); // the same order on every run, for a repeatable replay
            for (const QString &file : files)
                add(file);
        } else {
            add(path);
        }
    }
    return inputs;
}

// Byte sequences that reach the decoders' edges more often than random bytes do.
const QList<QByteArray> &tokens()
{
    static const QList<QByteArray> list{
        "{", "}", "[", "]", "\"", "\\", ":", ",", "null", "true", "-1", "0", "1e309", "-0",
        "9223372036854775808", "4294967296", "\\u0000", "\\ud800", "/", "..", "~", "#", "%00",
        QByteArray("\0", 1), "\xff", "\xed\xa0\x80", "\xf0\x9f\x98\x80", "bytes=", "-", "\n"};
    return list;
}

QByteArray mutated(QByteArray data, const QList<QByteArray> &corpus, std::mt19937_64 &random)
{
    auto below = [&random](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % quint64(n)); };
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 7) {
        case 0: // flip one bit
            if (!data.isEmpty())
                data[below(data.size())] ^= char(1 << (random() % 8));
            break;
        case 1: // one random byte
            if (!data.isEmpty())
                data[below(data.size())] = char(random());
            break;
        case 2: // insert a token
            data.insert(below(data.size() + 1), tokens().at(below(tokens().size())));
            break;
        case 3: { // remove a range
            const qsizetype at = below(data.size());
            data.remove(at, 1 + below(qMin<qsizetype>(16, data.size() - at)));
            break;
        }
        case 4: { // repeat a range
            const qsizetype at = below(data.size());
            const QByteArray chunk = data.mid(at, 1 + below(32));
            data.insert(below(data.size() + 1), chunk);
            break;
        }
        case 5: { // splice with another input
            const QByteArray &other = corpus.at(below(corpus.size()));
            data = data.left(below(data.size() + 1)) + other.mid(below(other.size() + 1));
            break;
        }
        default: // cut the end
            data.truncate(below(data.size() + 1));
            break;
        }
    }
    return data.left(64 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QByteArray targetName;
    double seconds = 0;
    quint64 seed = 1;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("-target="))
            targetName = arg.mid(8);
        else if (arg.startsWith("-seconds="))
            seconds = arg.mid(9).toDouble();
        else if (arg.startsWith("-seed="))
            seed = arg.mid(6).toULongLong();
        else
            paths << QString::fromLocal8Bit(arg);
    }
    const Fuzz::TargetFunction *target = Fuzz::target(targetName);
    if (!target) {
        std::fprintf(stderr, "usage: tessaryn-fuzz -target=<name> [-seconds=N] [-seed=N] <file or folder>...\ntargets:");
        for (const QByteArray &name : Fuzz::targetNames())
            std::fprintf(stderr, " %s", name.constData());
        std::fprintf(stderr, "\n");
        return 2;
    }
    Fuzz::ensureApplication();
    installCrashReport(targetName);
    QElapsedTimer clock;
    clock.start();
    startHangWatch(clock);

    const QList<QByteArray> corpus = readInputs(paths);
    qint64 executions = 0;
    auto run = [&](const QByteArray &input) {
        currentData = input.constData();
        currentSize = size_t(input.size());
        runStartedMs = clock.elapsed();
        (*target)(input);
        runStartedMs = -1;
        ++executions;
    };
    for (const QByteArray &input : corpus)
        run(input);
    std::mt19937_64 random(seed);
    if (!corpus.isEmpty()) {
        while (clock.elapsed() < qint64(seconds * 1000))
            run(mutated(corpus.at(qsizetype(random() % quint64(corpus.size()))), corpus, random));
    }
    const double elapsed = qMax<double>(clock.elapsed(), 1) / 1000.0;
    std::printf("fuzz %s: %lld corpus inputs, %lld executions in %.1f s (%.0f/s), no crash\n",
                targetName.constData(), qint64(corpus.size()), executions, elapsed, executions / elapsed);
    return 0;
}
