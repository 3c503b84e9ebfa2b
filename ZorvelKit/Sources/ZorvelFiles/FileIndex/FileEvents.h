#pragma once

#include <QString>

#include <optional>

namespace Zorvel {

// A file or folder that now lives under another path. A folder move covers
// everything below it; no further event is sent for its contents.
// Paths are absolute file-system paths and compare under canonical equivalence.
struct FileMoveEvent {
    enum class Kind { Moved, MovedDir };

    Kind kind = Kind::Moved;
    QString oldPath;
    QString newPath;

    static FileMoveEvent moved(QString oldPath, QString newPath)
    {
        return {Kind::Moved, std::move(oldPath), std::move(newPath)};
    }
    static FileMoveEvent movedDir(QString oldPath, QString newPath)
    {
        return {Kind::MovedDir, std::move(oldPath), std::move(newPath)};
    }

    bool isDir() const { return kind == Kind::MovedDir; }

    // Where `path` is after the move; none when the move does not touch it.
    std::optional<QString> rewrite(const QString &path) const;
};

// A file or folder that is gone. A folder deletion covers everything below it.
struct FileDeleteEvent {
    enum class Kind { Deleted, DeletedDir };

    Kind kind = Kind::Deleted;
    QString path;

    static FileDeleteEvent deleted(QString path) { return {Kind::Deleted, std::move(path)}; }
    static FileDeleteEvent deletedDir(QString path) { return {Kind::DeletedDir, std::move(path)}; }

    bool isDir() const { return kind == Kind::DeletedDir; }

    // Whether `path` is gone by this deletion.
    bool covers(const QString &path) const;
};

} // namespace Zorvel
