#pragma once

#include "ZorvelFiles/FileTree/EntryID.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Zorvel {

// A sidebar row's identity: the entry, and the root section it is shown under,
// so one file reachable through two overlapping roots gives two rows.
struct FileRowID {
    EntryID entryID;
    EntryID root;

    friend bool operator==(const FileRowID &, const FileRowID &) = default;
    friend size_t qHash(const FileRowID &id, size_t seed = 0)
    {
        return qHashMulti(seed, qint64(id.entryID.raw), qint64(id.root.raw));
    }
};

// One row of the sidebar file tree: a file or folder as listed on disk.
struct FileRow {
    FileRowID id;
    QString name;           // last path component, extension included
    bool isDirectory = false;
    std::optional<QDateTime> modified;
    std::optional<QString> icon;                // custom icon name; absent for the default
    std::optional<QList<FileRow>> children;     // absent for files; empty for an empty folder

    // Children take no part: a folder whose contents changed is still the same row.
    friend bool operator==(const FileRow &a, const FileRow &b)
    {
        return a.id == b.id && a.name == b.name && a.isDirectory == b.isDirectory
            && a.modified == b.modified && a.icon == b.icon;
    }
};

} // namespace Zorvel
