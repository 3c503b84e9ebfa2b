/*
 * A thread waits on inotify for a file to be renamed to the given path, then overwrites that file
 * in place. The watch is set before the constructor returns, so a rename made right after it is
 * queued, not missed.
 */
#include "WriteAfterRename.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

WriteAfterRename::WriteAfterRename(const QString &path, const QByteArray &text)
{
    const int queue = ::inotify_init1(IN_CLOEXEC);
    const QFileInfo file(path);
    // The directory is watched because the rename puts another inode at the path; if this fails,
    // no thread starts and wrote() stays false.
    if (queue < 0 || ::inotify_add_watch(queue, QFile::encodeName(file.absolutePath()).constData(), IN_MOVED_TO) < 0) {
        if (queue >= 0)
            ::close(queue);
        return;
    }
    m_waiter = std::thread([this, queue, target = QFile::encodeName(file.absoluteFilePath()),
                            name = QFile::encodeName(file.fileName()), text] { run(queue, target, name, text); });
}

WriteAfterRename::~WriteAfterRename()
{
    m_stop = true;
    if (m_waiter.joinable())
        m_waiter.join();
}

void WriteAfterRename::run(int queue, const QByteArray &path, const QByteArray &name, const QByteArray &text)
{
    alignas(inotify_event) char buffer[4096];
    while (!m_stop && !m_wrote) {
        pollfd ready{queue, POLLIN, 0};
        // Waking every 50 ms lets the loop see m_stop when nothing is renamed.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const ssize_t length = ::read(queue, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || name != QByteArray(event->name))
                continue;
            const int file = ::open(path.constData(), O_WRONLY | O_TRUNC);
            if (file >= 0) {
                const bool whole = ::write(file, text.constData(), size_t(text.size())) == text.size();
                ::close(file);
                // After a short write the loop goes on to wait for another rename.
                m_wrote = whole;
            }
            break;
        }
    }
    ::close(queue);
}
