#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace Zorvel {

// The identity of a file on disk: the device (file system) that holds it and
// its inode there. A file keeps it across renames and moves within a volume.
struct FileDeviceINode {
    qint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileDeviceINode &, const FileDeviceINode &) = default;
    friend size_t qHash(const FileDeviceINode &id, size_t seed = 0)
    {
        return qHashMulti(seed, id.device, id.inode);
    }
};

// One listed directory entry, with the listing of its children when the
// directory was descended into.
struct RawEntry {
    QString path;                          // absolute path of the entry
    QString name;                          // last path component
    bool isDirectory = false;              // symbolic links are never directories
    std::optional<QDateTime> modified;     // content modification time, UTC
    qint64 size = 0;                       // size in bytes as listed
    std::optional<FileDeviceINode> deviceINode;
    // Absent: not listed (always for files). Present, even empty: listed, sorted.
    std::optional<QList<RawEntry>> children;
};

} // namespace Zorvel
