/*
 * Measures file search in two ways on generated path lists. Inside this process it times building
 * the candidates, the first search and then each prefix of some typed queries. As whole processes
 * it runs this program's --filter mode and fzf on the same list file and prints the ratio of the
 * two. Without fzf the comparison is left out and the rest still runs.
 */
#include "KeystrokeMode.h"

#include "PathGenerator.h"

#include "Core/FilePicker/FileSearchSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Tessaryn;

namespace {

// Whole queries; each is typed one key at a time, so every prefix is one keystroke.
const char *const kTypedQueries[] = {"indexjsreact", "packagejsonl", "babelcorelib",
                                     "typesnodefsd", "readmelodash", "srcutilsmapj"};
// Queries of 1, 4 and 12 characters run as whole processes against fzf.
const char *const kFilterQueries[] = {"r", "idxj", "packagejsonl"};
constexpr int kTypingRounds = 3;
constexpr int kProcessRuns = 3;

void print(const QString &name, double value, const char *unit)
{
    std::printf("%s: %.3f %s\n", qPrintable(name), value, unit);
    // Flushed at each line, so finished results are visible during a long run even when the output
    // goes to a pipe.
    std::fflush(stdout);
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::min(rank, values.size() - 1)];
}

// The exit codes of apt-get are not looked at; whether fzf can be found afterwards decides. An
// empty result tells the callers to go on without it.
QString findOrInstallFzf()
{
    QString fzf = QStandardPaths::findExecutable("fzf");
    if (fzf.isEmpty()) {
        std::fprintf(stderr, "fzf not found; installing it from Debian's packages\n");
        QProcess::execute("apt-get", {"install", "-y", "-qq", "fzf"});
        fzf = QStandardPaths::findExecutable("fzf");
        if (fzf.isEmpty()) { // the package lists may not have been fetched yet
            QProcess::execute("apt-get", {"update", "-qq"});
            QProcess::execute("apt-get", {"install", "-y", "-qq", "fzf"});
            fzf = QStandardPaths::findExecutable("fzf");
        }
    }
    return fzf;
}

// Milliseconds of one whole run of `program arguments < input > /dev/null`, median of a few.
double timeProcess(const QString &program, const QStringList &arguments, const QString &input)
{
    std::vector<double> runs;
    for (int run = 0; run < kProcessRuns; ++run) {
        QProcess process;
        process.setStandardInputFile(input);
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        process.waitForFinished(-1);
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Only a crash makes the result -1. The exit code is not examined, so a filter that
        // matches nothing, for which fzf exits with 1, still gets a time.
        if (process.exitStatus() != QProcess::NormalExit)
            return -1.0;
    }
    return percentile(runs, 0.5);
}

void benchmarkKeystrokes(const QString &label, const QStringList &relativePaths)
{
    QStringList absolutePaths;
    absolutePaths.reserve(relativePaths.size());
    for (const QString &path : relativePaths)
        absolutePaths.append(QStringLiteral("/bench/") + path);

    QElapsedTimer timer;
    timer.start();
    // Building the candidates is timed apart from the searches; the session is then reused for all
    // of them, as it would be while someone types.
    const FileSearchSession session(
        std::make_shared<const FileCandidates>(QList<QUrl>{}, absolutePaths, QString("/bench")));
    print("fuzzy.candidates." + label, double(timer.nsecsElapsed()) / 1e6, "ms");

    const std::atomic<bool> notCancelled{false};
    timer.restart();
    session.searchNow("z", notCancelled); // builds the search texts once, as the first key does
    print("fuzzy.first_key." + label, double(timer.nsecsElapsed()) / 1e6, "ms");

    std::vector<double> keystrokes;
    for (int round = 0; round < kTypingRounds; ++round) {
        for (const char *query : kTypedQueries) {
            const QString typed = QString::fromLatin1(query);
            // A 12-letter query gives 12 searches, from "i" and "in" up to "indexjsreact". Six
            // such queries over three rounds make 216 samples.
            for (int length = 1; length <= typed.size(); ++length) {
                timer.restart();
                const auto results = session.searchNow(typed.left(length), notCancelled);
                // Reading the rows a palette shows is part of a keystroke.
                for (int row = 0; row < std::min(50, results->size()); ++row)
                    results->at(row);
                keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    print("fuzzy.keystroke_median." + label, percentile(keystrokes, 0.5), "ms");
    print("fuzzy.keystroke_p99." + label, percentile(keystrokes, 0.99), "ms");
}

void benchmarkFilter(const QString &label, const QStringList &relativePaths, const QString &fzf)
{
    QTemporaryDir folder; // private, removed afterwards
    const QString listPath = folder.filePath("paths.txt");
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly))
        return;
    list.write(relativePaths.join('\n').toUtf8());
    // join puts newlines only between the paths, so the last line needs its own.
    list.write("\n");
    list.close();

    // Our side is started as a separate process as well, so both programs pay for start-up,
    // reading the list and printing.
    const QString self = QCoreApplication::applicationFilePath();
    for (const char *query : kFilterQueries) {
        const QString name = label + '.' + QString::fromLatin1(query);
        const double own = timeProcess(self, {"--filter", query}, listPath);
        print("fuzzy.filter." + name, own, "ms");
        if (fzf.isEmpty())
            continue;
        const double reference = timeProcess(fzf, {"--filter", query}, listPath);
        print("fzf.filter." + name, reference, "ms");
        // Skips the ratio when either side returned -1. Below 1 means this program was faster than
        // fzf.
        if (own > 0 && reference > 0)
            print("fuzzy.filter_vs_fzf." + name, own / reference, "ratio");
    }
}

} // namespace

int runKeystrokeBenchmark()
{
    const QString fzf = findOrInstallFzf();
    if (fzf.isEmpty())
        std::fprintf(stderr, "fzf is unavailable; its timings are left out\n");
    for (const auto &[count, label] : {std::pair{100000, "100k"}, std::pair{1000000, "1m"}}) {
        // With the seed fixed, the shorter list is the beginning of the longer one, so the two
        // sizes differ in length and not in kind.
        const QStringList paths = generateDependencyTreePaths(count, 20261212);
        benchmarkKeystrokes(QString::fromLatin1(label), paths);
        benchmarkFilter(QString::fromLatin1(label), paths, fzf);
    }
    return 0;
}
