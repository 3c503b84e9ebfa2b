/*
 * Reads folders from disk into filtered, sorted RawEntry lists, either one level or a whole
 * subtree. listWithFallback first tries listBulk, which parses getdents64 records itself, and
 * turns to QDir through listWithFileManager when that gives no result. listDeep lists the top
 * level on the calling thread, then hands the subdirectories to a DeepWalk, whose workers call
 * listWithFallback for each folder and store the result inside the parent's entry. Calls share a
 * helper pool, and each thread keeps its own collator and read buffer.
 */
#include "ZorvelFiles/FileScanner/DirectoryListing.h"

#include "ZorvelFiles/PathUtils.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <mutex>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zorvel::DirectoryListing {

namespace {

// Bytes requested from one getdents64 call; a folder with more records takes several rounds of the
// loop in listBulk.
constexpr size_t listingBufferSize = 65536;

// Closes a descriptor on every way out of a listing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then another thread may have been given
    // that number for its own file.
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::optional<QDateTime> modificationTime(const struct stat &info)
{
    // An all-zero timestamp counts as unknown, so an entry really dated to the epoch has no date
    // either.
    if (info.st_mtim.tv_sec == 0 && info.st_mtim.tv_nsec == 0)
        return std::nullopt;
    // Widened to 64 bits before multiplying. 12 s and 345678901 ns give 12000 + 345 = 12345 ms;
    // the finer part is dropped.
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The filter's tests on the raw UTF-8 name, so that entries left out cost
// neither a string nor a stat call.
class ByteFilter {
public:
    explicit ByteFilter(const FileFilter *filter) : m_filter(filter)
    {
        if (!filter)
            return;
        if (filter->allowedExtensions) {
            for (const QString &extension : *filter->allowedExtensions)
                m_extensions.push_back(extension.toUtf8());
        }
        // The rules are flattened into one list, as a match with a single pattern is enough to
        // leave a name out.
        for (const FileFilter::Rule &rule : filter->excludeRules) {
            for (const QString &pattern : rule.patterns)
                m_patterns.push_back(pattern.toUtf8());
        }
    }

    // Needs only the name, so listBulk can ask this before it knows the entry's type.
    bool hidesName(const char *name) const { return m_filter && m_filter->hidesHidden && name[0] == '.'; }

    bool includes(const char *name, size_t length, bool isDirectory) const
    {
        if (!m_filter)
            return true;
        // Folders skip the extension test, otherwise files with allowed extensions below them
        // would not be reached. The exclude patterns do apply to folders, and an excluded one is
        // not descended into.
        if (!isDirectory && m_filter->allowedExtensions && !admitsExtension(name, length))
            return false;
        for (const QByteArray &pattern : m_patterns) {
            // Without flags, fnmatch lets a wildcard match a leading dot and compares
            // case-sensitively.
            if (fnmatch(pattern.constData(), name, 0) == 0)
                return false;
        }
        return true;
    }

private:
    bool admitsExtension(const char *name, size_t length) const
    {
        const char *dot = static_cast<const char *>(memrchr(name, '.', length));
        // "Makefile", ".profile" and "notes." all end up here: no dot, only a leading dot, or
        // nothing after the last dot.
        if (!dot || dot == name || dot == name + length - 1)
            return m_filter->admitsExtension(QString()); // no extension
        const char *extension = dot + 1;
        const size_t extensionLength = name + length - extension;
        for (size_t i = 0; i < extensionLength; ++i) {
            if (static_cast<unsigned char>(extension[i]) >= 0x80) // non-ASCII: full Unicode rules
                return m_filter->admitsExtension(QString::fromUtf8(name, qsizetype(length)));
        }
        for (const QByteArray &allowed : m_extensions) {
            // The lengths must agree first: strncasecmp looks at extensionLength bytes only, so a
            // file ending in "md" would otherwise pass for an allowed "mdx".
            if (size_t(allowed.size()) == extensionLength
                && strncasecmp(allowed.constData(), extension, extensionLength) == 0)
                return true;
        }
        return false;
    }

    // Borrowed, not copied: the caller's filter must outlive this object.
    const FileFilter *m_filter;
    std::vector<QByteArray> m_extensions;
    std::vector<QByteArray> m_patterns;
};

} // namespace

QCollator &nameCollator()
{
    // QCollator is not safe to share between threads; one per thread.
    thread_local QCollator collator = [] {
        // Qt collates the C locale by code point, ignoring case and numeric
        // mode; a process without a locale gets the English (ICU root) order.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c{locale};
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

void sortEntries(QList<RawEntry> &entries)
{
    const qsizetype count = entries.size();
    if (count < 2)
        return;
    QCollator &collator = nameCollator();
    // Sort keys are built once per entry, so the comparisons below need no further collation of
    // the names.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(count);
    for (const RawEntry &entry : std::as_const(entries))
        keys.push_back(collator.sortKey(entry.name));
    std::vector<qsizetype> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Only the indexes are sorted. Names and keys stay in place, so keys[i] belongs to entries[i]
    // throughout. The files "b", "a10", "a2" give the order 2, 1, 0, that is "a2", "a10", "b".
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool aDir = entries[a].isDirectory;
        const bool bDir = entries[b].isDirectory;
        if (aDir != bDir)
            return aDir;
        return keys[a].compare(keys[b]) < 0;
    });
    QList<RawEntry> sorted;
    sorted.reserve(count);
    // Each index occurs exactly once, so no entry is moved from twice.
    for (qsizetype index : order)
        sorted.append(std::move(entries[index]));
    entries = std::move(sorted);
}

std::optional<QList<RawEntry>> listBulk(const QString &directory, const FileFilter *filter)
{
    const QByteArray encoded = QFile::encodeName(directory);
    // O_DIRECTORY makes the call fail for anything but a folder, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    FileDescriptor fd(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid())
        return std::nullopt;

    // Entry paths are built on the resolved folder, so a folder reached through a symbolic link
    // yields paths without that link. If resolving fails, the given spelling stays.
    QString prefix = directory;
    char resolved[PATH_MAX];
    if (::realpath(encoded.constData(), resolved))
        prefix = QFile::decodeName(resolved);

    struct stat directoryInfo;
    const qint64 device = ::fstat(fd.get(), &directoryInfo) == 0 ? qint64(directoryInfo.st_dev) : 0;

    // One buffer per thread, reused by every listing made on it.
    thread_local std::unique_ptr<char[]> buffer(new char[listingBufferSize]);
    const ByteFilter byteFilter(filter);
    QList<RawEntry> entries;

    for (;;) {
        const ssize_t read = ::getdents64(fd.get(), buffer.get(), listingBufferSize);
        // An error midway discards the entries gathered so far, so the caller can fall back
        // instead of taking a partial listing for a full one.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        for (ssize_t offset = 0; offset < read;) {
            const auto *record = reinterpret_cast<const struct dirent64 *>(buffer.get() + offset);
            // Records vary in length, so the step comes from the record. It has to happen before
            // the `continue` statements below, or a skipped entry would be read again forever.
            offset += record->d_reclen;
            const char *name = record->d_name;
            const size_t length = strlen(name);
            // "." and ".." must go, or a deep walk would descend into the folder itself and its
            // parent. A name such as "..a" is kept.
            if (length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))))
                continue;
            if (byteFilter.hidesName(name))
                continue;

            struct stat info;
            bool haveInfo = false;
            bool isDirectory = record->d_type == DT_DIR;
            // Some file systems do not report a type here. The stat call is then needed before
            // filtering, and haveInfo saves a second one afterwards.
            if (record->d_type == DT_UNKNOWN) {
                haveInfo = ::fstatat(fd.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0;
                isDirectory = haveInfo && S_ISDIR(info.st_mode);
            }
            if (!byteFilter.includes(name, length, isDirectory))
                continue;
            // An entry that vanishes before this call is still listed, with the type and inode
            // from its record, no date and size 0.
            if (!haveInfo)
                haveInfo = ::fstatat(fd.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0;

            RawEntry entry;
            entry.name = QString::fromUtf8(name, qsizetype(length));
            entry.path = PathUtils::joinedPath(prefix, entry.name);
            // The stat result wins over the record, as the name may have been given to something
            // else in between.
            entry.isDirectory = haveInfo ? S_ISDIR(info.st_mode) : isDirectory;
            entry.deviceINode = FileDeviceINode{device, haveInfo ? quint64(info.st_ino)
                                                                 : quint64(record->d_ino)};
            if (haveInfo) {
                entry.modified = modificationTime(info);
                entry.size = info.st_size;
            }
            entries.append(std::move(entry));
        }
    }
    sortEntries(entries);
    return entries;
}

QList<RawEntry> listWithFileManager(const QString &directory, const FileFilter *filter)
{
    QDir dir(directory);
    if (!dir.exists())
        return {};
    // System brings in sockets, FIFOs and broken symbolic links, which the bulk listing returns
    // too.
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (!(filter && filter->hidesHidden))
        filters |= QDir::Hidden;
    const QStringList names = dir.entryList(filters, QDir::NoSort);
    QList<RawEntry> entries;
    for (const QString &name : names) {
        RawEntry entry;
        entry.name = name;
        entry.path = PathUtils::joinedPath(directory, name);
        struct stat info;
        // lstat describes a link itself, so a link to a folder counts as a non-folder here as in
        // listBulk and is not descended into.
        const bool haveInfo = ::lstat(QFile::encodeName(entry.path).constData(), &info) == 0;
        entry.isDirectory = haveInfo && S_ISDIR(info.st_mode);
        if (filter && !filter->includes(name, entry.isDirectory))
            continue;
        if (haveInfo) {
            entry.modified = modificationTime(info);
            entry.size = info.st_size;
            entry.deviceINode = FileDeviceINode{qint64(info.st_dev), quint64(info.st_ino)};
        }
        entries.append(std::move(entry));
    }
    sortEntries(entries);
    return entries;
}

QList<RawEntry> listWithFallback(const QString &directory, const FileFilter *filter)
{
    // Tests for presence, not content: an empty folder yields an empty list and does not trigger
    // the second listing.
    if (auto entries = listBulk(directory, filter))
        return std::move(*entries);
    return listWithFileManager(directory, filter);
}

namespace {

QThreadPool &walkPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // One thread is left for the caller, which works too: 8 cores give 7 helpers, and a single
        // core still gives 1.
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

// A deep listing shared by the calling thread and helper threads: directories
// wait in a queue; each worker lists one, stores the listing as the entry's
// children and queues its subdirectories. Entries are filled in place, so the
// parent listings must not change while the walk runs.
class DeepWalk : public std::enable_shared_from_this<DeepWalk> {
public:
    // The filter is copied because a helper may start after the walk has ended, when the caller's
    // filter may be gone.
    explicit DeepWalk(const FileFilter *filter)
        : m_filter(filter ? std::optional<FileFilter>(*filter) : std::nullopt)
    {
    }

    // Takes no lock, so it may be called only before run().
    void push(RawEntry *entry)
    {
        m_queue.push_back(entry);
        ++m_pending;
    }

    bool hasWork() const { return !m_queue.empty(); }

    // Runs on the calling thread until every queued directory has been listed.
    void run()
    {
        startHelpers();
        // Returns when m_pending is 0. A listing is stored before its folder is counted off, so no
        // helper writes to the entries after that.
        work();
    }

private:
    void startHelpers()
    {
        // Called with the queue filled (under the lock, or before any helper exists).
        const int wanted = std::min<int>(int(m_queue.size()) - 1, walkPool().maxThreadCount() - m_helpers);
        // One queued folder is left for the calling worker. With 5 queued, 3 helpers and a pool of
        // 7, min(4, 4) = 4 more are started; zero or a negative number starts none.
        for (int i = 0; i < wanted; ++i) {
            ++m_helpers;
            // The shared pointer keeps the walk alive for a helper that gets a thread only after
            // run() has returned; it finds m_pending at 0 and leaves without touching an entry.
            walkPool().start([self = shared_from_this()] { self->work(); });
        }
    }

    void work()
    {
        const FileFilter *filter = m_filter ? &*m_filter : nullptr;
        std::unique_lock lock(m_mutex);
        for (;;) {
            // An empty queue alone does not end the walk, as another worker may be listing a
            // folder whose subdirectories are still to come.
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_pending == 0; });
            if (m_pending == 0)
                break;
            // Taking the newest folder goes deep first, which tends to keep the queue short.
            RawEntry *entry = m_queue.back();
            m_queue.pop_back();
            lock.unlock();

            QList<RawEntry> listing = listWithFallback(entry->path, filter);
            std::vector<RawEntry *> subdirectories;
            // These pointers stay valid after the listing is moved into `children`, because the
            // move hands over the same buffer.
            RawEntry *data = listing.data();
            for (qsizetype i = 0; i < listing.size(); ++i) {
                if (data[i].isDirectory)
                    subdirectories.push_back(&data[i]);
            }
            entry->children = std::move(listing);

            lock.lock();
            m_queue.insert(m_queue.end(), subdirectories.begin(), subdirectories.end());
            // This folder is counted off and its subdirectories are added in one step, so the
            // count cannot touch 0 in between. From 3, two subdirectories give 4 and none gives 2.
            m_pending += int(subdirectories.size()) - 1;
            if (m_pending == 0)
                m_wake.notify_all();
            else if (!subdirectories.empty()) {
                if (m_queue.size() > 1)
                    startHelpers();
                m_wake.notify_all();
            }
        }
        m_wake.notify_all();
    }

    std::optional<FileFilter> m_filter;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<RawEntry *> m_queue;
    // Folders waiting in the queue plus those being listed right now.
    int m_pending = 0;
    // Never lowered: a helper stays until the whole walk is done.
    int m_helpers = 0;
};

} // namespace

QList<RawEntry> listDeep(const QString &directory, const QSet<QString> &known,
                         const FileFilter *filter)
{
    QList<RawEntry> entries = listWithFallback(directory, filter);
    auto walk = std::make_shared<DeepWalk>(filter);
    RawEntry *data = entries.data();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // `known` is compared with the entries' own paths, which listBulk builds on the resolved
        // folder, and only at this top level. A skipped folder keeps `children` absent, which
        // tells it from one listed as empty.
        if (data[i].isDirectory && !(!known.isEmpty() && known.contains(data[i].path)))
            walk->push(&data[i]);
    }
    if (walk->hasWork())
        walk->run();
    return entries;
}

} // namespace Zorvel::DirectoryListing
