#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

// A small file system of its own (a tmpfs mounted on a temporary folder, or on a
// given one) that a test fills up, to meet a full disk for real rather than a
// simulated one. Mounting needs the right to mount (root); isMounted() is false
// without it. Unmounted when it goes, with what was written on it.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes = 512 * 1024, const QString &mountOn = {})
        : m_path(mountOn.isEmpty() ? m_dir.path() : mountOn)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        QDir().mkpath(m_path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

    // Takes every free block with a filler file; true once a write met "no space".
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        for (;;) {
            if (::write(fd, block.constData(), size_t(block.size())) < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        // The last partial block, byte by byte.
        while (::write(fd, "f", 1) == 1) {
        }
        ::close(fd);
        return full;
    }
    // Frees the space the filler took.
    bool makeRoom() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return filePath(QStringLiteral(".filler")); }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

} // namespace TestSupport
