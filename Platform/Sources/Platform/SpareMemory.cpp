/*
 * Estimates the memory left to the process from two kernel sources, the system-wide figure and the
 * control group's limit, and returns the smaller. A source that is absent or unparsable gives none
 * and leaves the answer to the other.
 */
#include "Platform/SpareMemory.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace Platform {
namespace {

// An unreadable file gives an empty array, which the callers' parsing turns into none.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

// "MemAvailable:  123456 kB" in /proc/meminfo.
std::optional<qint64> availableFromMeminfo()
{
    for (const QByteArray &line : readSmallFile(QStringLiteral("/proc/meminfo")).split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        // The label has 13 characters; from the rest, "123456 kB", the first word gives 123456,
        // returned as 126418944 bytes.
        const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

// The room left under the memory limit of the process's (version 2) control group.
std::optional<qint64> roomInControlGroup()
{
    QByteArray group;
    for (const QByteArray &line : readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (line.startsWith("0::"))
            group = line.mid(3).trimmed();
    }
    if (group.isEmpty())
        return std::nullopt;
    // The root group "/" adds nothing to the folder, which avoids a doubled slash.
    const QString folder = QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(group == "/" ? QByteArray() : group);
    bool limited = false;
    bool counted = false;
    const qint64 limit = readSmallFile(folder + QStringLiteral("/memory.max")).trimmed().toLongLong(&limited);
    const qint64 used = readSmallFile(folder + QStringLiteral("/memory.current")).trimmed().toLongLong(&counted);
    if (!limited || !counted) // "max", or no memory controller
        return std::nullopt;
    // Usage can stand above a limit that was lowered later; that counts as no room, not as a
    // negative amount.
    return std::max<qint64>(0, limit - used);
}

} // namespace

std::optional<qint64> spareMemoryBytes()
{
    const std::optional<qint64> available = availableFromMeminfo();
    const std::optional<qint64> room = roomInControlGroup();
    if (available && room)
        return std::min(*available, *room);
    return available ? available : room;
}

} // namespace Platform
