/*
 * Counts the process's inotify watches afresh from /proc on each call, and separately remembers
 * the first refused folder so later refusals stay silent.
 */
#include "Platform/WatchLimit.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <unistd.h>

namespace Platform {

WatchLimit &WatchLimit::instance()
{
    // Lives until the process ends.
    static WatchLimit *limit = new WatchLimit;
    return *limit;
}

int WatchLimit::processWatchCount()
{
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Links such as anon_inode:inotify lead to no real path, and QDir lists broken links only with
    // the System filter.
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        // readlink adds no terminator; the zeroed buffer and its spare last byte provide it for
        // strcmp.
        const ssize_t length = ::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target,
                                          sizeof target - 1);
        if (length <= 0 || std::strcmp(target, "anon_inode:inotify") != 0)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("inotify wd:"))
                ++count;
        }
    }
    return count;
}

void WatchLimit::reportFull(const QString &folder)
{
    if (m_firstRefused)
        return;
    // Stored before the signal, so a slot that reports again returns early.
    m_firstRefused = folder;
    emit tableFull(folder);
}

} // namespace Platform
