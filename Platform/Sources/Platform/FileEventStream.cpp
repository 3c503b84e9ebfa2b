#include "Platform/FileEventStream.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/PathText.h"
#include "Platform/WatchLimit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// What every folder watch listens for. IN_DONT_FOLLOW keeps links to folders from
// pulling outside trees in; IN_EXCL_UNLINK stops reports for files already unlinked.
constexpr quint32 kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY
    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

const Logger &watchLog()
{
    static const Logger logger(QString::fromLatin1(appIdentifier), QStringLiteral("file-watcher"));
    return logger;
}

} // namespace

FileEventStream::FileEventStream(const QString &rootPath, std::chrono::milliseconds latency, QObject *parent)
    : QObject(parent)
    , m_root(rootPath.size() > 1 && rootPath.endsWith(QLatin1Char('/')) ? rootPath.chopped(1) : rootPath)
    , m_latency(latency)
{
    m_latencyTimer.setSingleShot(true);
    m_latencyTimer.setInterval(m_latency);
    connect(&m_latencyTimer, &QTimer::timeout, this, &FileEventStream::latencyElapsed);
    m_queue.setEventHandler([this](int wd, quint32 mask, quint32, QByteArrayView name) {
        handleEvent(wd, mask, name.isEmpty() ? QString() : QFile::decodeName(name.toByteArray()));
    });
    m_queue.setWakeUpHandler([this] { finishWakeUp(); });
}

FileEventStream::~FileEventStream()
{
    stop();
}

bool FileEventStream::start()
{
    if (isRunning())
        return true;
    if (!m_queue.open()) {
        watchLog().error(QStringLiteral("Cannot watch %1 for changes: %2")
                             .arg(m_root, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    addWatchTree(m_root, false);
    if (m_rootWatch < 0) {
        stop();
        return false;
    }
    return true;
}

void FileEventStream::stop()
{
    m_latencyTimer.stop();
    m_queue.close();
    m_rootWatch = -1;
    m_folders.clear();
    m_movedAway.clear();
    m_overflowed = false;
    m_batchPaths.clear();
    m_batchFlags.clear();
    m_batchIndex.clear();
}

quint32 FileEventStream::flagsForMask(quint32 mask)
{
    using namespace FileEventFlag;
    if (mask & IN_Q_OVERFLOW)
        return MustScanSubDirs | KernelDropped;
    quint32 flags = 0;
    if (mask & IN_CREATE)
        flags |= ItemCreated;
    if (mask & (IN_DELETE | IN_DELETE_SELF))
        flags |= ItemRemoved;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF))
        flags |= ItemRenamed;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE))
        flags |= ItemModified;
    if (mask & IN_ATTRIB)
        flags |= ItemInodeMetaMod;
    if (flags != 0)
        flags |= (mask & IN_ISDIR) ? ItemIsDir : ItemIsFile;
    if (mask & IN_UNMOUNT)
        flags |= Unmount;
    return flags;
}

void FileEventStream::finishWakeUp()
{
    dropWatchesMovedOut();
    if (m_overflowed) {
        m_overflowed = false;
        placeWatchesAgain();
    }
    if (!m_batchPaths.isEmpty() && !m_latencyTimer.isActive()) {
        // First events after a quiet period go out at once; the timer gathers the rest.
        m_latencyTimer.start();
        deliverBatch(); // last: a receiver may stop this stream
    }
}

void FileEventStream::handleEvent(int wd, quint32 mask, const QString &name)
{
    if (mask & IN_Q_OVERFLOW) {
        append(m_root, flagsForMask(mask));
        m_overflowed = true;
        return;
    }
    if (mask & IN_IGNORED) {
        m_folders.remove(wd);
        if (wd == m_rootWatch)
            m_rootWatch = -1;
        return;
    }
    const auto folder = m_folders.constFind(wd);
    if (folder == m_folders.constEnd())
        return; // a watch already dropped
    if (name.isEmpty()) {
        // Events on a watched folder itself are reported through its parent's watch;
        // only the root has no watched parent.
        if (wd == m_rootWatch) {
            const quint32 flags = flagsForMask((mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_UNMOUNT)) | IN_ISDIR);
            if (flags & ~FileEventFlag::ItemIsDir)
                append(m_root, flags);
        }
        return;
    }
    const QString path = PathText::joinedPath(*folder, name);
    append(path, flagsForMask(mask));
    if (!(mask & IN_ISDIR))
        return;
    if (mask & IN_CREATE) {
        addWatchTree(path, true);
    } else if (mask & IN_MOVED_TO) {
        // A folder moved within the tree keeps its watches (same inodes); placing them
        // again under the new path re-points them. One moved in from outside gets new ones.
        addWatchTree(path, false);
    } else if (mask & IN_MOVED_FROM) {
        m_movedAway.append({path, watchesAtOrBelow(path)});
    }
}

void FileEventStream::addWatchTree(const QString &folder, bool reportContents)
{
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString dir = pending.takeLast();
        if (dir != m_root && m_folderPredicate && !m_folderPredicate(dir))
            continue;
        if (addWatch(dir) < 0)
            continue;
        DIR *stream = ::opendir(QFile::encodeName(dir).constData());
        if (!stream)
            continue;
        while (const dirent *entry = ::readdir(stream)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const QString child = PathText::joinedPath(dir, QFile::decodeName(entry->d_name));
            bool isDir = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat status;
                isDir = ::lstat(QFile::encodeName(child).constData(), &status) == 0 && S_ISDIR(status.st_mode);
            }
            if (reportContents) {
                // Created before the folder's watch existed: report it as the kernel would have.
                append(child, FileEventFlag::ItemCreated | (isDir ? FileEventFlag::ItemIsDir : FileEventFlag::ItemIsFile));
            }
            if (isDir)
                pending.append(child);
        }
        ::closedir(stream);
    }
}

int FileEventStream::addWatch(const QString &folder)
{
    const int wd = m_queue.addWatch(QFile::encodeName(folder), kWatchMask);
    if (wd < 0) {
        if (errno == ENOSPC) {
            watchLog().error(QStringLiteral("Cannot watch %1 for changes: the inotify watch limit is reached "
                                            "(fs.inotify.max_user_watches); changes inside it go unseen.")
                                 .arg(folder));
            WatchLimit::instance().reportFull(folder);
        }
        return -1;
    }
    m_folders.insert(wd, folder);
    if (folder == m_root)
        m_rootWatch = wd;
    return wd;
}

QList<int> FileEventStream::watchesAtOrBelow(const QString &folder) const
{
    QList<int> watches;
    for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it) {
        if (PathText::isAtOrBelow(it.value(), folder))
            watches.append(it.key());
    }
    return watches;
}

void FileEventStream::dropWatchesMovedOut()
{
    // Watches still named under a moved-away folder were not re-pointed by a move
    // within the tree: the folder has left it (or became a folder not watched).
    for (const auto &[oldPath, watches] : std::as_const(m_movedAway)) {
        for (const int wd : watches) {
            const auto it = m_folders.find(wd);
            if (it != m_folders.end() && PathText::isAtOrBelow(it.value(), oldPath)) {
                m_queue.removeWatch(wd);
                m_folders.erase(it);
            }
        }
    }
    m_movedAway.clear();
}

void FileEventStream::placeWatchesAgain()
{
    // Folders created or moved while events were lost have no watch yet, and folders
    // moved out may still have theirs: place every watch again and drop the rest.
    const QHash<int, QString> before = m_folders;
    m_folders.clear();
    m_rootWatch = -1;
    addWatchTree(m_root, false);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!m_folders.contains(it.key()))
            m_queue.removeWatch(it.key());
    }
}

void FileEventStream::append(const QString &path, quint32 flags)
{
    const auto existing = m_batchIndex.constFind(path);
    if (existing != m_batchIndex.constEnd()) {
        m_batchFlags[*existing] |= flags;
        return;
    }
    m_batchIndex.insert(path, m_batchPaths.size());
    m_batchPaths.append(path);
    m_batchFlags.append(flags);
}

void FileEventStream::latencyElapsed()
{
    if (m_batchPaths.isEmpty())
        return; // quiet: the next event goes out at once
    m_latencyTimer.start();
    deliverBatch();
}

void FileEventStream::deliverBatch()
{
    const QStringList paths = std::exchange(m_batchPaths, {});
    const QList<quint32> flags = std::exchange(m_batchFlags, {});
    m_batchIndex.clear();
    emit eventsArrived(paths, flags);
}

} // namespace Platform
