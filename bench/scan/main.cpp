// Directory scanner benchmark.
//   scan --list ROOT        lists ROOT deeply, sorted, one line per entry, like
//                           find ROOT -printf '%y %i %s %T@ %p\n'
//   scan [--data FOLDER]    builds (or reuses) a 100,000-entry tree and times
//                           find, the scanner as a whole process, the scanner's
//                           deep listing in process and the Markdown listing.
#include "BenchTiming.h"
#include "SyntheticTree.h"

#include "ZorvelFiles/FileScanner/FileScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace Zorvel;

namespace {

// Output is gathered in a large buffer and written in big blocks.
class Output {
public:
    ~Output() { flush(); }
    // Flushes first when the piece would not fit in what is left. A single piece must not be
    // longer than the whole buffer.
    void append(const char *data, size_t length)
    {
        if (m_used + length > sizeof(m_buffer))
            flush();
        std::memcpy(m_buffer + m_used, data, length);
        m_used += length;
    }
    void flush()
    {
        std::fwrite(m_buffer, 1, m_used, stdout);
        m_used = 0;
    }

private:
    char m_buffer[1 << 20];
    size_t m_used = 0;
};

// Prints each folder before its contents, going down through `children`. The path is appended
// apart from `line`, so its length is not bound by that small buffer.
void printEntries(const QList<RawEntry> &entries, Output &out)
{
    char line[64];
    for (const RawEntry &entry : entries) {
        // An entry without a modification time prints as 0.000. Otherwise the milliseconds are
        // split for printing: 1700000000123 becomes 1700000000.123.
        const qint64 ms = entry.modified ? entry.modified->toMSecsSinceEpoch() : 0;
        const int length = std::snprintf(line, sizeof line, "%c %llu %lld %lld.%03lld ",
                                          entry.isDirectory ? 'd' : 'f',
                                          entry.deviceINode ? (unsigned long long)entry.deviceINode->inode : 0ULL,
                                          (long long)entry.size, (long long)(ms / 1000), (long long)(ms % 1000));
        out.append(line, size_t(length));
        const QByteArray path = entry.path.toUtf8();
        out.append(path.constData(), size_t(path.size()));
        out.append("\n", 1);
        if (entry.children)
            printEntries(*entry.children, out);
    }
}

// Counts folders as well as files, at every depth.
qsizetype countEntries(const QList<RawEntry> &entries)
{
    qsizetype count = entries.size();
    for (const RawEntry &entry : entries) {
        if (entry.children)
            count += countEntries(*entry.children);
    }
    return count;
}

int listMode(const QString &root)
{
    // Static, so the 1 MiB buffer does not take up the stack.
    static Output out;
    // The root's own line first, as find prints it.
    struct stat info;
    // If the root cannot be read, its line is left out and the scan still runs.
    if (::stat(QFile::encodeName(root).constData(), &info) == 0) {
        RawEntry self;
        self.path = root;
        self.isDirectory = true;
        self.size = info.st_size;
        // Nanoseconds are cut to whole milliseconds, the precision `printEntries` shows:
        // 123,456,789 ns become 123 ms.
        self.modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000, Qt::UTC);
        self.deviceINode = FileDeviceINode{qint64(info.st_dev), quint64(info.st_ino)};
        printEntries({self}, out);
    }
    printEntries(FileScanner::scan(root), out);
    out.flush();
    return 0;
}

// `self` is the path of this very program, which is started again with `--list` so that the
// scanner is charged for process start and printing just as `find` is.
int syntheticMode(const QString &dataFolder, const QString &self)
{
    // Of the 100,000 entries 5,000 are folders, which leaves 95,000 files.
    const QString root = Bench::ensureSyntheticTree(dataFolder, 100000, 5000);
    constexpr int runs = 5;
    // This scan, made before any timing, counts what the scanner really returns, not what the tree
    // was asked to hold.
    const qsizetype entries = countEntries(FileScanner::scan(root));
    Bench::printValue("scan.entries", double(entries), "entries");

    // No shell is involved, so `find` receives the backslash and the n as two characters and turns
    // them into a line break itself.
    const double find = Bench::timeProcess(QStringLiteral("find"),
                                           {root, QStringLiteral("-printf"), QStringLiteral("%y %i %s %T@ %p\\n")},
                                           runs);
    const double scanner = Bench::timeProcess(self, {QStringLiteral("--list"), root}, runs);
    Bench::printValue("scan.find_process", find * 1000, "ms");
    Bench::printValue("scan.scanner_process", scanner * 1000, "ms");
    // Above 1 the scanner is slower than `find`: 150 ms against 100 ms prints 1.500.
    Bench::printValue("scan.ratio_scanner_to_find", scanner / find, "x");

    // Scans inside this process and drops the result, so neither process start nor printing is in
    // this time.
    const double deep = Bench::timeBest([&] { FileScanner::scan(root); }, runs);
    Bench::printValue("scan.deep_listing", deep * 1000, "ms");
    const double markdown =
        Bench::timeBest([&] { FileScanner::scan(root, FileFilter::markdownEditor()); }, runs);
    Bench::printValue("scan.markdown_listing", markdown * 1000, "ms");
    // Scans once more outside the timer, just to count the entries the Markdown filter lets
    // through.
    Bench::printValue("scan.markdown_entries",
                      double(countEntries(FileScanner::scan(root, FileFilter::markdownEditor()))), "entries");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The child processes started by `syntheticMode` come in here; they must return before the
    // benchmark below, or each would start another one.
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--list"))
        return listMode(arguments[2]);
    QString dataFolder = Bench::defaultDataFolder();
    // `--data` without a folder after it falls back to the default folder.
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--data"))
        dataFolder = QDir(arguments[2]).absolutePath();
    return syntheticMode(dataFolder, QCoreApplication::applicationFilePath());
}
