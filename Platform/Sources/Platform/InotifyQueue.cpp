#include "Platform/InotifyQueue.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace Platform {

namespace {

// Reads per wake-up; the notifier fires again for what is left.
constexpr int maxReadsPerWakeUp = 16;

} // namespace

InotifyQueue::InotifyQueue(QObject *parent)
    : QObject(parent)
{
}

InotifyQueue::~InotifyQueue()
{
    close();
}

bool InotifyQueue::open()
{
    if (isOpen())
        return true;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyQueue::readEvents);
    return true;
}

void InotifyQueue::close()
{
    if (m_notifier) {
        // The notifier may be the sender we are running under; let it go later.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int InotifyQueue::addWatch(const QByteArray &encodedPath, quint32 mask)
{
    if (!isOpen()) {
        errno = EBADF;
        return -1;
    }
    return ::inotify_add_watch(m_fd, encodedPath.constData(), mask);
}

void InotifyQueue::removeWatch(int wd)
{
    if (isOpen())
        ::inotify_rm_watch(m_fd, wd);
}

void InotifyQueue::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (int reads = 0; reads < maxReadsPerWakeUp && isOpen(); ++reads) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break; // EAGAIN: the queue is drained
        for (const char *cursor = buffer; cursor < buffer + length && isOpen();) {
            const auto *event = reinterpret_cast<const inotify_event *>(cursor);
            // The name is padded with NULs up to `len`.
            const QByteArrayView name = event->len > 0 ? QByteArrayView(event->name, qstrnlen(event->name, event->len)) : QByteArrayView();
            if (m_onEvent)
                m_onEvent(event->wd, event->mask, event->cookie, name);
            cursor += sizeof(inotify_event) + event->len;
        }
    }
    if (isOpen() && m_onWakeUp)
        m_onWakeUp();
}

} // namespace Platform
