#include "Platform/FileSourceWatch.h"

#include "Platform/InotifyQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>

namespace Platform {
namespace {

// Watches are added to what the kernel already watches on the same file or folder.
constexpr uint32_t watchMask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_MASK_ADD;
constexpr uint32_t folderMask = IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD;
constexpr uint32_t goneMask = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr int quietWriteMs = 200;
// Renames seen in watched folders, kept until a file's own watch asks where it went;
// the file's event follows its folder's in the same queue, so a few suffice.
constexpr qsizetype keptRenames = 64;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, QByteArrayView name)
{
    return folder.endsWith('/') ? folder + name.toByteArray() : folder + '/' + name.toByteArray();
}

// One inotify instance for every single-file watch of the process (the number of
// instances per user is small). Watches of one file share the kernel's watch
// descriptor; each subscriber keeps the identity of the file it asked for. The
// folder of each watched file is watched too, for the names a rename takes.
class InotifyHub : public QObject {
public:
    static InotifyHub &instance()
    {
        static QPointer<InotifyHub> hub;
        if (!hub)
            hub = new InotifyHub(QCoreApplication::instance());
        return *hub;
    }

    quint64 add(const QString &path, FileSourceWatch::Handler handler)
    {
        if (!m_queue.isOpen())
            return 0;
        const QByteArray encoded = QFile::encodeName(path);
        const int wd = m_queue.addWatch(encoded, watchMask);
        if (wd < 0)
            return 0;
        struct stat info {};
        if (::stat(encoded.constData(), &info) != 0) {
            removeWatchIfUnused(wd);
            return 0;
        }
        const quint64 id = ++m_nextID;
        m_subscribers[wd].append({id, encoded, info.st_dev, info.st_ino, std::move(handler)});
        m_watchOf.insert(id, wd);
        watchFolder(id, folderOf(encoded));
        return id;
    }

    void remove(quint64 id)
    {
        releaseFolder(id);
        const auto found = m_watchOf.constFind(id);
        if (found == m_watchOf.constEnd())
            return;
        const int wd = *found;
        m_watchOf.erase(found);
        QList<Subscriber> &list = m_subscribers[wd];
        list.removeIf([id](const Subscriber &subscriber) { return subscriber.id == id; });
        if (list.isEmpty()) {
            m_subscribers.remove(wd);
            m_quietWrites.remove(wd);
            removeWatchIfUnused(wd);
        }
    }

private:
    struct Subscriber {
        quint64 id;
        QByteArray path;
        dev_t device;
        ino_t inode;
        FileSourceWatch::Handler handler;
    };
    struct Folder {
        QByteArray path;
        int users = 0;
    };
    struct Rename {
        QByteArray from;
        QByteArray to;
    };

    explicit InotifyHub(QObject *parent) : QObject(parent)
    {
        // Collect a wake-up's events first (masks per watch, in order of
        // appearance), then deliver, so that handlers that end or add watches see
        // a settled state.
        m_queue.setEventHandler([this](int wd, quint32 mask, quint32 cookie, QByteArrayView name) {
            if (mask & (IN_MOVED_FROM | IN_MOVED_TO)) {
                noteRename(wd, mask, cookie, name);
                return;
            }
            if ((mask & IN_IGNORED) && m_folders.remove(wd) && !m_subscribers.contains(wd))
                return; // a watched folder went away
            if (!m_masks.contains(wd))
                m_order.append(wd);
            m_masks[wd] |= mask;
        });
        m_queue.setWakeUpHandler([this] { deliverWakeUp(); });
        m_queue.open();
        m_quietTimer.setSingleShot(true);
        m_quietTimer.setInterval(quietWriteMs);
        connect(&m_quietTimer, &QTimer::timeout, this, [this] {
            const QSet<int> pending = std::exchange(m_quietWrites, {});
            for (int wd : pending)
                deliver(wd, FileSourceWatch::write, 0);
        });
    }

    void deliverWakeUp()
    {
        const QList<int> order = std::exchange(m_order, {});
        const QHash<int, uint32_t> masks = std::exchange(m_masks, {});
        for (int wd : order) {
            const uint32_t mask = masks.value(wd);
            int events = 0;
            if (mask & IN_CLOSE_WRITE) {
                events |= FileSourceWatch::write;
                m_quietWrites.remove(wd);
            } else if ((mask & IN_MODIFY) && m_subscribers.contains(wd)) {
                m_quietWrites.insert(wd);
                m_quietTimer.start();
            }
            deliver(wd, events, mask);
            if ((mask & IN_IGNORED) && m_subscribers.contains(wd)) {
                // The kernel dropped the watch (file gone); its subscribers stay
                // known only until they end their watches.
                for (const Subscriber &subscriber : std::as_const(m_subscribers[wd]))
                    m_watchOf.remove(subscriber.id);
                m_subscribers.remove(wd);
                m_quietWrites.remove(wd);
            }
        }
    }

    static bool names(const QByteArray &path, const Subscriber &subscriber)
    {
        struct stat info {};
        return ::stat(path.constData(), &info) == 0 && info.st_dev == subscriber.device && info.st_ino == subscriber.inode
            && info.st_nlink > 0;
    }

    void deliver(int wd, int events, uint32_t mask)
    {
        const QList<Subscriber> subscribers = m_subscribers.value(wd);
        for (const Subscriber &subscriber : subscribers) {
            if (!m_watchOf.contains(subscriber.id))
                continue; // ended by an earlier handler of this batch
            int own = events;
            std::optional<QByteArray> movedTo;
            // Once the kernel ends the watch the file is gone for good, even when a new
            // file at its path took its inode number (a checkout deletes and writes
            // files in one go, and file systems hand freed numbers out again at once).
            const bool ended = mask & (IN_DELETE_SELF | IN_IGNORED);
            if ((mask & goneMask) && (ended || !names(subscriber.path, subscriber))) {
                own |= (mask & IN_MOVE_SELF) ? FileSourceWatch::rename : FileSourceWatch::remove;
                if (mask & IN_MOVE_SELF)
                    movedTo = destination(subscriber);
            }
            if (own)
                subscriber.handler(own, movedTo);
        }
    }

    // --- Folders: where a renamed file went ------------------------------------------

    void watchFolder(quint64 id, const QByteArray &path)
    {
        const int wd = m_queue.addWatch(path, folderMask);
        if (wd < 0)
            return; // renames are then reported without their destination
        Folder &folder = m_folders[wd];
        folder.path = path;
        ++folder.users;
        m_folderOf.insert(id, wd);
    }

    void releaseFolder(quint64 id)
    {
        const auto found = m_folderOf.constFind(id);
        if (found == m_folderOf.constEnd())
            return;
        const int wd = *found;
        m_folderOf.erase(found);
        const auto folder = m_folders.find(wd);
        if (folder == m_folders.end() || --folder->users > 0)
            return;
        m_folders.erase(folder);
        removeWatchIfUnused(wd);
    }

    void removeWatchIfUnused(int wd)
    {
        if (!m_subscribers.contains(wd) && !m_folders.contains(wd))
            m_queue.removeWatch(wd);
    }

    void noteRename(int wd, quint32 mask, quint32 cookie, QByteArrayView name)
    {
        const auto folder = m_folders.constFind(wd);
        if (folder == m_folders.constEnd() || name.isEmpty())
            return;
        const QByteArray path = joined(folder->path, name);
        if (mask & IN_MOVED_FROM) {
            if (m_renamedFrom.size() >= keptRenames)
                m_renamedFrom.clear(); // halves whose other half went to a folder nobody watches
            m_renamedFrom.insert(cookie, path);
            return;
        }
        const QByteArray from = m_renamedFrom.take(cookie);
        if (from.isEmpty())
            return; // moved in from a folder nobody watches
        m_renames.append({from, path});
        if (m_renames.size() > keptRenames)
            m_renames.removeFirst();
    }

    // The path the subscriber's file was renamed to, when a watched folder saw it and
    // the file is still there.
    std::optional<QByteArray> destination(const Subscriber &subscriber) const
    {
        for (auto rename = m_renames.crbegin(); rename != m_renames.crend(); ++rename) {
            if (rename->from == subscriber.path && names(rename->to, subscriber))
                return rename->to;
        }
        return std::nullopt;
    }

    InotifyQueue m_queue{this};
    QList<int> m_order;
    QHash<int, uint32_t> m_masks;
    QHash<int, QList<Subscriber>> m_subscribers;
    QHash<quint64, int> m_watchOf;
    QHash<int, Folder> m_folders;
    QHash<quint64, int> m_folderOf;
    QHash<quint32, QByteArray> m_renamedFrom;
    QList<Rename> m_renames;
    QSet<int> m_quietWrites;
    QTimer m_quietTimer;
    quint64 m_nextID = 0;
};

} // namespace

std::unique_ptr<FileSourceWatch> FileSourceWatch::start(const QString &path, Handler handler)
{
    const quint64 id = InotifyHub::instance().add(path, std::move(handler));
    if (id == 0)
        return nullptr;
    return std::unique_ptr<FileSourceWatch>(new FileSourceWatch(id, path));
}

FileSourceWatch::~FileSourceWatch()
{
    InotifyHub::instance().remove(m_id);
}

} // namespace Platform
