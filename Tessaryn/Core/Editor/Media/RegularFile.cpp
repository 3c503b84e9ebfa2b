/*
 * Opens media files for reading and accepts just regular ones. Once a path is open, open() judges
 * the descriptor and not the path, so the state and size belong to the file that read() then
 * reads, even if the path is replaced meanwhile.
 */
#include "Core/Editor/Media/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessaryn::RegularFile {

Opened open(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because the stat() call below may overwrite errno.
        const int error = errno;
        struct stat info {};
        if (::stat(encoded.constData(), &info) == 0)
            return {-1, S_ISREG(info.st_mode) ? State::unreadable : State::notRegular, 0};
        return {-1, error == ENOENT ? State::missing : State::unreadable, 0};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {-1, State::notRegular, 0};
    }
    return {fd, State::regular, qint64(info.st_size)};
}

std::optional<QByteArray> read(const QString &path)
{
    const Opened opened = open(path);
    if (opened.state != State::regular)
        return std::nullopt;
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor when it goes out of scope, on the read
    // error return as well.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace Tessaryn::RegularFile
