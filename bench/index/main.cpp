// File index benchmark: builds the index for the 100,000-entry tree of
// bench/scan and for a 1,000,000-entry tree (both generated once, reused) and
// prints the build time, its ratio to the scanner's raw deep listing, resident
// memory per indexed entry, and the time of the file query and wiki lookups.
//   index [--data FOLDER] [--skip-million]
#include "BenchTiming.h"
#include "SyntheticTree.h"

#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThreadPool>

#include <malloc.h>

using namespace Zorvel;

namespace {

// What the index does on a root's start: one deep listing through the
// coalescing scanner, then the tree built on the GUI thread.
double timeBuild(FileIndex &index, FileScanner &scanner, const QString &root)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    scanner.coalescedScan(root, true, {}, [&](const QList<RawEntry> &entries, bool) {
        FileIndexPrivate::get(index)->build(root, entries);
        loop.quit();
    });
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

void measure(const char *label, const QString &root, int runs)
{
    const QByteArray prefix = QByteArray("index.") + label + '.';
    const auto name = [&](const char *what) { return QByteArray(prefix + what); };
    const FileFilter filter = FileFilter::excludingHidden();

    const double listing = Bench::timeBest([&] { FileScanner::scan(root, filter); }, runs);
    Bench::printValue(name("raw_listing"), listing * 1000, "ms");

    FileWatcher watcher;
    FileScanner scanner;
    scanner.setFilter(filter);
    double build = 1e9;
    {
        FileIndex warmup(watcher, &scanner);
        timeBuild(warmup, scanner, root);
    }
    for (int i = 0; i < runs; ++i) {
        FileIndex index(watcher, &scanner);
        build = std::min(build, timeBuild(index, scanner, root));
    }
    Bench::printValue(name("build"), build * 1000, "ms");
    Bench::printValue(name("ratio_build_to_listing"), build / listing, "x");

    // Resident memory of one built index, with freed listing memory given back.
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    const qint64 before = Bench::residentBytes();
    FileIndex index(watcher, &scanner);
    timeBuild(index, scanner, root);
    QThreadPool::globalInstance()->waitForDone(); // the listing is freed on a worker
    malloc_trim(0);
    const qint64 after = Bench::residentBytes();
    const qsizetype entries = FileIndexPrivate::get(index)->entryCount(root);
    Bench::printValue(name("entries"), double(entries), "entries");
    Bench::printValue(name("memory_per_entry"), double(after - before) / double(entries), "bytes");

    QStringList files;
    const double query = Bench::timeBest([&] { files = index.files({root}, true); }, runs);
    Bench::printValue(name("files_sorted"), query * 1000, "ms");
    const double unsortedQuery = Bench::timeBest([&] { index.files({root}, false); }, runs);
    Bench::printValue(name("files_unsorted"), unsortedQuery * 1000, "ms");

    // A target named exactly like a file, and one found only by its loose key.
    WikiTargetIndex wiki(index);
    const QString someFile = files.value(files.size() / 2);
    const QString exact = QFileInfo(someFile).completeBaseName();
    const QString loose = exact.toUpper();
    const QStringList md{"md"};
    Bench::printValue(name("wiki_candidates_exact"),
                      double(index.matches({exact, exact + QStringLiteral(".md")}, {}, {}, {root}).byName.value(exact + QStringLiteral(".md")).size()),
                      "files");
    Bench::printValue(name("wiki_candidates_loose"),
                      double(index.matches({}, {WikiTargetIndex::normalize(loose)}, &WikiTargetIndex::normalize, {root})
                                 .byKey.value(WikiTargetIndex::normalize(loose)).size()),
                      "files");
    const double exactLookup = Bench::timeBest([&] { wiki.lookupWikiTarget(exact, {root}, "", md); }, runs);
    Bench::printValue(name("wiki_lookup_exact"), exactLookup * 1000, "ms");
    const double looseLookup = Bench::timeBest([&] { wiki.lookupWikiTarget(loose, {root}, "", md); }, runs);
    Bench::printValue(name("wiki_lookup_loose"), looseLookup * 1000, "ms");

    // The first lookup after a change rebuilds the sorted lookup table.
    index.handleDidDelete(root + QStringLiteral("/no such file"), false);
    QElapsedTimer first;
    first.start();
    wiki.lookupWikiTarget(loose, {root}, "", md);
    Bench::printValue(name("wiki_lookup_after_change"), first.nsecsElapsed() / 1e6, "ms");
    files = QStringList(); // the query's result is the caller's, not the index's
    malloc_trim(0);
    Bench::printValue(name("memory_per_entry_with_lookup_table"),
                      double(Bench::residentBytes() - before) / double(entries), "bytes");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString dataFolder = Bench::defaultDataFolder();
    const qsizetype dataAt = arguments.indexOf(QStringLiteral("--data"));
    if (dataAt > 0 && dataAt + 1 < arguments.size())
        dataFolder = QDir(arguments[dataAt + 1]).absolutePath();

    measure("100k", Bench::ensureSyntheticTree(dataFolder, 100000, 5000), 5);
    if (!arguments.contains(QStringLiteral("--skip-million")))
        measure("1m", Bench::ensureSyntheticTree(dataFolder, 1000000, 50000), 3);
    return 0;
}
