/*
 * Opens a path for reading only when a regular file stands there, and reports everything else as a
 * state with a reason to show. `open` looks at the name, opens it, then looks again at the
 * descriptor; `read` and `copy` work on the file it hands over. The `Opened` value owns the
 * descriptor through its `QFile`, so the file closes with it.
 */
#include "Platform/RegularFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::RegularFile {

// An `errorNumber` of 0, as in a default `Opened`, is told as an I/O error, since `strerror(0)`
// would speak of success.
QString Opened::errorString() const
{
    switch (state) {
    case State::regular:
        return {};
    case State::notRegular:
        return notRegularReason(kind);
    case State::missing:
    case State::unreadable:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber ? errorNumber : EIO));
}

QString notRegularReason(unsigned kind)
{
    switch (kind) {
    case S_IFDIR:
        return QCoreApplication::translate("Platform::RegularFile", "This is a folder, not a regular file.");
    case S_IFIFO:
        return QCoreApplication::translate("Platform::RegularFile", "This is a named pipe, not a regular file.");
    case S_IFCHR:
    case S_IFBLK:
        return QCoreApplication::translate("Platform::RegularFile", "This is a device, not a regular file.");
    case S_IFSOCK:
        return QCoreApplication::translate("Platform::RegularFile", "This is a socket, not a regular file.");
    case S_IFLNK:
        return QCoreApplication::translate("Platform::RegularFile", "This is a link to another file, not a regular file.");
    default:
        return QCoreApplication::translate("Platform::RegularFile", "This isn’t a regular file.");
    }
}

Opened open(const QString &path, bool followLinks)
{
    const QByteArray encoded = QFile::encodeName(path);
    Opened opened;
    // What the name shows is not opened at all when it is something else than a file:
    // opening a device can do things of its own.
    struct stat info {};
    // A failed look is not reported here: the open below fails in its turn and sets the `errno`
    // that decides between missing and unreadable.
    const int found = followLinks ? ::stat(encoded.constData(), &info) : ::lstat(encoded.constData(), &info);
    if (found == 0 && !S_ISREG(info.st_mode)) {
        opened.state = State::notRegular;
        opened.kind = info.st_mode & S_IFMT;
        return opened;
    }
    // Non-blocking, so that a pipe put in the file's place meanwhile does not wait for a writer.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0 && errno == ELOOP && !followLinks) {
        opened.state = State::notRegular; // a link put there after the look above
        opened.kind = S_IFLNK;
        return opened;
    }
    if (fd < 0) {
        opened.errorNumber = errno;
        // ENOTDIR counts as missing too: for "a.txt/b.png", where "a.txt" is a file, nothing can
        // exist at that path.
        opened.state = opened.errorNumber == ENOENT || opened.errorNumber == ENOTDIR ? State::missing : State::unreadable;
        return opened;
    }
    // This overwrites `info` with the descriptor's own data, so the size and permissions stored
    // below belong to the file that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        opened.state = State::notRegular;
        opened.kind = info.st_mode & S_IFMT;
        return opened;
    }
    auto file = std::make_unique<QFile>();
    // Only a successful open passes the descriptor to the `QFile`; until then each way out has to
    // close it by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        opened.errorNumber = EIO;
        opened.state = State::unreadable;
        return opened;
    }
    opened.state = State::regular;
    opened.size = qint64(info.st_size);
    opened.permissionBits = info.st_mode & 07777;
    opened.file = std::move(file);
    return opened;
}

// An empty file gives an empty array, not none. `readAll` returns what it got before an error, so
// the error is checked afterwards.
std::optional<QByteArray> read(const QString &path, bool followLinks)
{
    const Opened opened = open(path, followLinks);
    if (!opened.file)
        return std::nullopt;
    QByteArray bytes = opened.file->readAll();
    if (opened.file->error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QString copy(const Opened &source, const QString &to)
{
    // Copying starts at the file's current position and moves it, so the source must not have been
    // read before.
    if (!source.file)
        return source.errorString();
    QFile target(to);
    // `NewOnly` makes the open fail when something exists at `to`, so the removal at the end can
    // only hit a file made here.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return target.errorString();
    QString error;
    while (error.isEmpty() && !source.file->atEnd()) {
        // One mebibyte at a time keeps memory use level: a file of 2.5 MiB takes three rounds.
        const QByteArray chunk = source.file->read(1 << 20);
        if (chunk.isEmpty() && source.file->error() != QFileDevice::NoError)
            error = source.file->errorString();
        else if (target.write(chunk) != chunk.size())
            error = target.errorString();
    }
    // `QFile` buffers writes, so a full disk may show only at this flush.
    if (error.isEmpty() && !target.flush())
        error = target.errorString();
    if (error.isEmpty()) {
        // As far as the target's file system keeps permissions: some never do.
        ::fchmod(target.handle(), source.permissionBits);
        return {};
    }
    target.close();
    target.remove();
    return error;
}

} // namespace Platform::RegularFile
