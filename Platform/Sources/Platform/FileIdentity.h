#pragma once

#include "Platform/FileStamp.h"

#include <QString>

#include <optional>

namespace Platform {

// A file held by its identity rather than its name: the file a path reached when it was
// opened (through a link too), held open without being read (an O_PATH descriptor). Another
// program that moves the file, into another folder too, moves what this holds: whereNow()
// names it there. A file in the name's place is told apart from it by its identity. Holding it
// keeps the file's storage from being reused while it is held, and its file system busy.
// Move-only; safe on any thread.
class FileIdentity {
public:
    // None when nothing can be reached at the path.
    static std::optional<FileIdentity> of(const QString &path);

    FileIdentity(FileIdentity &&other) noexcept;
    FileIdentity &operator=(FileIdentity &&other) noexcept;
    FileIdentity(const FileIdentity &) = delete;
    FileIdentity &operator=(const FileIdentity &) = delete;
    ~FileIdentity();

    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }
    // The file's state now, wherever it is; none when it cannot be told.
    std::optional<FileStamp> stamp() const;
    // The path that names the file now, when one does (the kernel's name for it, checked to
    // lead to this very file); none once it has no name left (deleted).
    std::optional<QString> whereNow() const;
    // Whether the path leads to this very file.
    bool isAt(const QString &path) const;

private:
    FileIdentity(int fd, quint64 device, quint64 inode) : m_fd(fd), m_device(device), m_inode(inode) {}

    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

} // namespace Platform
