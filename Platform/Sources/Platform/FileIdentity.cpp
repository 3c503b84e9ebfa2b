/*
 * Holds one file through an open O_PATH descriptor plus the device and inode numbers read from it,
 * so the file stays recognisable after a rename. stamp() and whereNow() ask the descriptor, while
 * isAt() compares a path with the stored numbers.
 */
#include "Platform/FileIdentity.h"

#include <QFile>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace Platform {

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    // O_PATH needs no read permission on the file; a symbolic link is followed to its target.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileIdentity(fd, quint64(info.st_dev), quint64(info.st_ino));
}

// The source is left with -1, so just one destructor closes the descriptor.
FileIdentity::FileIdentity(FileIdentity &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
}

FileIdentity &FileIdentity::operator=(FileIdentity &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

FileIdentity::~FileIdentity()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<FileStamp> FileIdentity::stamp() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return std::nullopt;
    // Times become single nanosecond counts: 2 s and 5 ns give 2000000005.
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

std::optional<QString> FileIdentity::whereNow() const
{
    struct stat info {};
    // The descriptor outlives the file's last name; zero links means no path is left.
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_nlink == 0)
        return std::nullopt;
    char name[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t length = ::readlink(self.constData(), name, sizeof name);
    // readlink cuts long text silently, so a completely filled buffer counts as cut off.
    if (length <= 0 || size_t(length) >= sizeof name || name[0] != '/')
        return std::nullopt;
    // The kernel marks an unlinked name with " (deleted)" even while another hard link remains;
    // isAt() catches such text.
    const QString path = QFile::decodeName(QByteArray(name, length));
    // A name that cannot be decoded back is no path here.
    if (QFile::encodeName(path) != QByteArray(name, length) || !isAt(path))
        return std::nullopt;
    return path;
}

bool FileIdentity::isAt(const QString &path) const
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && quint64(info.st_dev) == m_device
        && quint64(info.st_ino) == m_inode;
}

} // namespace Platform
