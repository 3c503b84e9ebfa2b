#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace Platform {

// What a file's metadata tells about its content without reading it. Two equal
// stamps of a path mean nothing rewrote or replaced the file in between: a write
// moves its change time, a replacement brings another inode. Taken before a read,
// a stamp never vouches for more than what was read.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // None when nothing can be stat'ed at the path.
    static std::optional<FileStamp> of(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace Platform
