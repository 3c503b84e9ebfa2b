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

constexpr uint32_t watchMask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t goneMask = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr int quietWriteMs = 200;

// One inotify instance for every single-file watch of the process (the number of
// instances per user is small). Watches of one file share the kernel's watch
// descriptor; each subscriber keeps the identity of the file it asked for.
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
            if (!m_subscribers.contains(wd))
                m_queue.removeWatch(wd);
            return 0;
        }
        const quint64 id = ++m_nextID;
        m_subscribers[wd].append({id, encoded, info.st_dev, info.st_ino, std::move(handler)});
        m_watchOf.insert(id, wd);
        return id;
    }

    void remove(quint64 id)
    {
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
            m_queue.removeWatch(wd);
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

    explicit InotifyHub(QObject *parent) : QObject(parent)
    {
        // Collect a wake-up's events first (masks per watch, in order of
        // appearance), then deliver, so that handlers that end or add watches see
        // a settled state.
        m_queue.setEventHandler([this](int wd, quint32 mask, QByteArrayView) {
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

    static bool stillNamesTheFile(const Subscriber &subscriber)
    {
        struct stat info {};
        return ::stat(subscriber.path.constData(), &info) == 0 && info.st_dev == subscriber.device
            && info.st_ino == subscriber.inode && info.st_nlink > 0;
    }

    void deliver(int wd, int events, uint32_t mask)
    {
        const QList<Subscriber> subscribers = m_subscribers.value(wd);
        for (const Subscriber &subscriber : subscribers) {
            if (!m_watchOf.contains(subscriber.id))
                continue; // ended by an earlier handler of this batch
            int own = events;
            if ((mask & goneMask) && !stillNamesTheFile(subscriber))
                own |= (mask & IN_MOVE_SELF) ? FileSourceWatch::rename : FileSourceWatch::remove;
            if (own)
                subscriber.handler(own);
        }
    }

    InotifyQueue m_queue{this};
    QList<int> m_order;
    QHash<int, uint32_t> m_masks;
    QHash<int, QList<Subscriber>> m_subscribers;
    QHash<quint64, int> m_watchOf;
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
