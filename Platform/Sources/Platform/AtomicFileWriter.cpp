#include "Platform/AtomicFileWriter.h"

#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace Platform {
namespace {

// Follows a symbolic link to the file it names, so the link itself survives the
// replacement. A missing target keeps the path as given (a new file is made).
QByteArray resolvedTarget(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved))
        return QByteArray(resolved);
    return path;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC; // a regular file that takes nothing more has no room left
            return false;
        }
        cursor += written;
        left -= written;
    }
    return true;
}

bool isKeptAttribute(const char *name)
{
    // "user." attributes (custom icons, version identity) and the access ACL, which
    // together with the mode bits makes up the file's permissions.
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0;
}

// Copies the kept extended attributes of the original. False (with errno) only when
// the disk had no room for one: the replacement would lose it. Other failures (a
// file system without attributes) leave the attribute behind, as a copy would.
bool copyUserAttributes(const QByteArray &from, int toFd)
{
    const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size <= 0)
        return true;
    std::vector<char> names(size_t(size) + 1, '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), names.size() - 1);
    if (got <= 0)
        return true;
    for (const char *name = names.data(); name < names.data() + got; name += std::strlen(name) + 1) {
        if (!isKeptAttribute(name))
            continue;
        const ssize_t valueSize = ::getxattr(from.constData(), name, nullptr, 0);
        if (valueSize < 0)
            continue;
        std::vector<char> value(size_t(valueSize) + 1);
        const ssize_t read = ::getxattr(from.constData(), name, value.data(), value.size());
        if (read < 0)
            continue;
        if (::fsetxattr(toFd, name, value.data(), size_t(read), 0) != 0 && (errno == ENOSPC || errno == EDQUOT))
            return false;
    }
    return true;
}

std::function<void(const QString &)> &beforeReplacing()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

constexpr char temporaryMark[] = ".tessaryn-";
constexpr int temporarySuffixLength = 6; // the XXXXXX mkostemp fills in

// Whether `entry` is a temporary sibling of `name`: "." + name + ".tessaryn-" and
// six characters of mkostemp's alphabet.
bool isTemporaryOf(const QByteArray &entry, const QByteArray &name)
{
    const QByteArray prefix = "." + name + temporaryMark;
    if (entry.size() != prefix.size() + temporarySuffixLength || !entry.startsWith(prefix))
        return false;
    for (const char c : entry.mid(prefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Removes one temporary sibling when no writer holds its lock. A writer locks its
// file from creation to rename, so the lock proves it is gone; the name must still
// lead to the locked file, or the save finished (renamed it) meanwhile.
bool removeIfAbandoned(const QByteArray &candidate)
{
    const int fd = ::open(candidate.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat named {};
        if (::lstat(candidate.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            removed = ::unlink(candidate.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

// Creates the locked temporary file for a save into folder/name. A file removed
// by a cleaner between its creation and the lock is given up and made anew.
int createLockedTemporary(const QByteArray &folder, const QByteArray &name, QByteArray &temp)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = folder + "/." + name + temporaryMark + QByteArray(temporarySuffixLength, 'X');
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat info {};
        // Without locks on this file system cleaners never remove anything.
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::Result AtomicFileWriter::Result::failure(int errorNumber, const QString &step)
{
    Result result;
    result.ok = false;
    result.errorNumber = errorNumber;
    result.errorString = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (!step.isEmpty())
        result.errorString += QStringLiteral(" (") + step + QLatin1Char(')');
    return result;
}

AtomicFileWriter::Result AtomicFileWriter::write(const QString &path, const QByteArray &data, NewFileAccess access)
{
    const QByteArray target = resolvedTarget(QFile::encodeName(path));
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(target)).fileName());

    struct stat original {};
    const bool exists = ::stat(target.constData(), &original) == 0;
    if (exists && !S_ISREG(original.st_mode)) {
        // Told as what it is: a named pipe or a device is no folder.
        Result refused = Result::failure(S_ISDIR(original.st_mode) ? EISDIR : EINVAL, {});
        refused.errorString = RegularFile::notRegularReason(original.st_mode & S_IFMT);
        return refused;
    }
    // Renaming over a file needs only the folder's permission; a file its owner made
    // read-only must stay as it is, as an in-place write would.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return Result::failure(errno, QStringLiteral("file is not writable"));

    removeStaleTemporaries(QFile::decodeName(target));
    QByteArray temp;
    const int fd = createLockedTemporary(folder, name, temp);
    if (fd < 0)
        return Result::failure(errno, QStringLiteral("create temporary file"));

    auto fail = [&](const QString &step) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return Result::failure(error, step);
    };

    if (!writeAll(fd, data))
        return fail(QStringLiteral("write"));
    if (exists) {
        // Group and owner first: changing them may clear set-id bits that fchmod restores.
        if (::fchown(fd, original.st_uid, original.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), original.st_gid);
        if (::fchmod(fd, original.st_mode & 07777) != 0)
            return fail(QStringLiteral("set permissions"));
        if (!copyUserAttributes(target, fd))
            return fail(QStringLiteral("copy attributes"));
    } else if (access == NewFileAccess::usual) {
        // mkostemp makes 0600; a new document gets the usual mode under the umask.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return fail(QStringLiteral("set permissions"));
    }
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("flush"));
    // The file must hold every byte before it may take the original's place.
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return fail(QStringLiteral("check size"));
    if (written.st_size != off_t(data.size())) {
        errno = EIO;
        return fail(QStringLiteral("check size"));
    }
    // A second descriptor keeps the lock (it belongs to the open file, not to one
    // descriptor) through the rename, so a cleaner never takes a live save's file;
    // closing the first still reports a deferred write error before the rename.
    const int lockHolder = ::dup(fd);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        if (lockHolder >= 0)
            ::close(lockHolder);
        return Result::failure(error, QStringLiteral("close"));
    }
    if (beforeReplacing())
        beforeReplacing()(QFile::decodeName(target));
    const int renamed = ::rename(temp.constData(), target.constData());
    const int renameError = errno;
    if (renamed != 0)
        ::unlink(temp.constData());
    if (lockHolder >= 0)
        ::close(lockHolder);
    if (renamed != 0)
        return Result::failure(renameError, QStringLiteral("replace"));
    syncFolder(folder);
    return {};
}

int AtomicFileWriter::removeStaleTemporaries(const QString &path)
{
    const QByteArray target = resolvedTarget(QFile::encodeName(path));
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty())
        return 0;
    int removed = 0;
    const QStringList hidden = QDir(info.absolutePath())
                                   .entryList({QStringLiteral(".*") + QLatin1String(temporaryMark) + QLatin1Char('*')},
                                              QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : hidden) {
        const QByteArray encoded = QFile::encodeName(entry);
        if (isTemporaryOf(encoded, name) && removeIfAbandoned(folder + '/' + encoded))
            ++removed;
    }
    return removed;
}

void AtomicFileWriter::setBeforeReplacing(std::function<void(const QString &path)> hook)
{
    beforeReplacing() = std::move(hook);
}

bool AtomicFileWriter::setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long((ms % 1000) * 1000000);
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000;
    }
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace Platform
