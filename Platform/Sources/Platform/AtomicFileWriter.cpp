#include "Platform/AtomicFileWriter.h"

#include "Platform/FileStamp.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <cctype>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <utility>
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

// The hook of test builds, set on one thread and called on any (versions are written on
// workers): each call takes a copy of it.
struct BeforeReplacing {
    QMutex mutex;
    std::function<void(const QString &)> hook;
};

BeforeReplacing &beforeReplacingHook()
{
    static BeforeReplacing hook;
    return hook;
}

std::function<void(const QString &)> beforeReplacing()
{
    BeforeReplacing &hook = beforeReplacingHook();
    const QMutexLocker locked(&hook.mutex);
    return hook.hook;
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

namespace {

using Result = AtomicFileWriter::Result;
using Expected = AtomicFileWriter::Expected;

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

FileStamp stampOf(const struct stat &info)
{
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

// The text of a symbolic link, as written; none when the name is no link (or unreadable).
std::optional<QByteArray> linkText(int dirfd, const QByteArray &name)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(dirfd, name.constData(), text, sizeof text);
    if (length < 0 || size_t(length) >= sizeof text)
        return std::nullopt;
    return QByteArray(text, length);
}

// The path of the file an open descriptor reaches, as the kernel names it now.
std::optional<QByteArray> pathOfDescriptor(int fd)
{
    return linkText(AT_FDCWD, "/proc/self/fd/" + QByteArray::number(fd));
}

// Makes the locked temporary file for a save beside `name` in the open folder. A file
// removed by a cleaner between its creation and the lock is given up and made anew.
int createLockedTemporaryAt(int dirfd, const QByteArray &name, QByteArray &temp)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        temp = "." + name + temporaryMark;
        for (int i = 0; i < temporarySuffixLength; ++i)
            temp += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
        const int fd = ::openat(dirfd, temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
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

// Copies the kept extended attributes of the original's open file. False (with errno) only
// when the disk had no room for one, as copyUserAttributes.
bool copyUserAttributesFrom(int fromFd, int toFd)
{
    const ssize_t size = ::flistxattr(fromFd, nullptr, 0);
    if (size <= 0)
        return true;
    std::vector<char> names(size_t(size) + 1, '\0');
    const ssize_t got = ::flistxattr(fromFd, names.data(), names.size() - 1);
    if (got <= 0)
        return true;
    for (const char *name = names.data(); name < names.data() + got; name += std::strlen(name) + 1) {
        if (!isKeptAttribute(name))
            continue;
        const ssize_t valueSize = ::fgetxattr(fromFd, name, nullptr, 0);
        if (valueSize < 0)
            continue;
        std::vector<char> value(size_t(valueSize) + 1);
        const ssize_t read = ::fgetxattr(fromFd, name, value.data(), value.size());
        if (read < 0)
            continue;
        if (::fsetxattr(toFd, name, value.data(), size_t(read), 0) != 0 && (errno == ENOSPC || errno == EDQUOT))
            return false;
    }
    return true;
}

bool isUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The folder and name a save writes to, and what it found standing there.
struct Place {
    QByteArray folder;
    QByteArray name;
    Descriptor folderFd;
    // What stands at the name (not followed), when anything does.
    std::optional<struct stat> standing;
    // The regular file standing there, held open so that what the save replaces is the file
    // it checked.
    Descriptor original;
    // The link the save expects to go through, at the note's path.
    QByteArray linkPath;
};

// Where a save of `path` goes under the expectation: the path itself, or the file the link
// it expects leads to. False (with `refusal`) when what stands there is not what is expected.
bool findPlace(const QByteArray &path, const Expected *expected, Place &place, Result &refusal)
{
    QByteArray target = path;
    if (!expected) {
        target = resolvedTarget(path);
    } else if (expected->kind == Expected::Kind::throughLink) {
        const QFileInfo info(QFile::decodeName(path));
        const Descriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<QByteArray> text = folder.isOpen() ? linkText(folder.get(), QFile::encodeName(info.fileName())) : std::nullopt;
        if (!text || *text != expected->link) {
            refusal = Result::changed();
            return false;
        }
        // The kernel follows the link (and any it leads to, within its bound); the file it
        // reaches is named by the descriptor, whatever relative steps the links took.
        const Descriptor reached(::open(path.constData(), O_PATH | O_CLOEXEC));
        struct stat reachedInfo {};
        const bool reachesAFile = reached.isOpen() && ::fstat(reached.get(), &reachedInfo) == 0 && S_ISREG(reachedInfo.st_mode);
        const QByteArray named = reachesAFile ? pathOfDescriptor(reached.get()).value_or(QByteArray()) : QByteArray();
        if (!named.startsWith('/')) {
            refusal = Result::changed();
            return false;
        }
        target = named;
        place.linkPath = path;
    }
    const QFileInfo info(QFile::decodeName(target));
    place.folder = QFile::encodeName(info.absolutePath());
    place.name = QFile::encodeName(info.fileName());
    place.folderFd.reset(::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!place.folderFd.isOpen()) {
        refusal = Result::failure(errno, QStringLiteral("create temporary file"));
        return false;
    }
    struct stat standing {};
    if (::fstatat(place.folderFd.get(), place.name.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0)
        place.standing = standing;
    else if (errno != ENOENT) {
        refusal = Result::failure(errno, QStringLiteral("create temporary file"));
        return false;
    }
    if (place.standing && S_ISREG(place.standing->st_mode)) {
        place.original.reset(::openat(place.folderFd.get(), place.name.constData(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!place.original.isOpen() || ::fstat(place.original.get(), &opened) != 0 || opened.st_ino != standing.st_ino
            || opened.st_dev != standing.st_dev) {
            // Unreadable files are still written over as before; only another file is refused.
            if (place.original.isOpen() || (errno != EACCES && errno != EPERM)) {
                refusal = Result::changed();
                return false;
            }
        }
    }
    if (place.standing && !S_ISREG(place.standing->st_mode) && !S_ISLNK(place.standing->st_mode)) {
        // Told as what it is: a named pipe or a device is no folder.
        const mode_t kind = place.standing->st_mode & S_IFMT;
        refusal = Result::failure(kind == S_IFDIR ? EISDIR : EINVAL, {});
        refusal.errorString = RegularFile::notRegularReason(kind);
        return false;
    }
    if (!expected)
        return true;
    // What stands there must be what the note saw there.
    bool asExpected = false;
    switch (expected->kind) {
    case Expected::Kind::nothing:
        asExpected = !place.standing;
        break;
    case Expected::Kind::file:
    case Expected::Kind::throughLink:
        asExpected = place.standing && S_ISREG(place.standing->st_mode) && stampOf(*place.standing) == expected->stamp;
        break;
    case Expected::Kind::link:
        asExpected = place.standing && S_ISLNK(place.standing->st_mode)
            && linkText(place.folderFd.get(), place.name) == std::optional<QByteArray>(expected->link);
        break;
    }
    if (!asExpected) {
        refusal = Result::changed();
        return false;
    }
    return true;
}

// Whether what a save swapped out of the file's place is what it checked there before (and
// the link it goes through still leads there).
bool swappedOutAsExpected(const Place &place, const QByteArray &temp, const Expected &expected)
{
    if (!place.linkPath.isEmpty()) {
        const QFileInfo link(QFile::decodeName(place.linkPath));
        const Descriptor folder(::open(QFile::encodeName(link.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen() || linkText(folder.get(), QFile::encodeName(link.fileName())) != std::optional<QByteArray>(expected.link))
            return false;
    }
    struct stat out {};
    if (::fstatat(place.folderFd.get(), temp.constData(), &out, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    switch (expected.kind) {
    case Expected::Kind::nothing:
        return false;
    case Expected::Kind::file:
    case Expected::Kind::throughLink: {
        // The swap itself moves the change time: the file is the one checked, with the content
        // it had then (a write moves its modification time, and mostly its size).
        FileStamp swapped = stampOf(out);
        swapped.changedNs = expected.stamp.changedNs;
        return S_ISREG(out.st_mode) && swapped == expected.stamp;
    }
    case Expected::Kind::link:
        return S_ISLNK(out.st_mode) && linkText(place.folderFd.get(), temp) == std::optional<QByteArray>(expected.link);
    }
    return false;
}

} // namespace

AtomicFileWriter::Result AtomicFileWriter::Result::changed()
{
    Result result;
    result.ok = false;
    result.changedUnderneath = true;
    result.errorString = QStringLiteral("Another program changed what stands in the file’s place.");
    return result;
}

AtomicFileWriter::Result AtomicFileWriter::write(const QString &path, const QByteArray &data, NewFileAccess access)
{
    return replace(QFile::encodeName(path), data, access, nullptr);
}

AtomicFileWriter::Result AtomicFileWriter::write(const QString &path, const QByteArray &data, const Expected &expected)
{
    return replace(QFile::encodeName(path), data, NewFileAccess::usual, &expected);
}

AtomicFileWriter::Result AtomicFileWriter::replace(const QByteArray &path, const QByteArray &data, NewFileAccess access,
                                                   const Expected *expected)
{
    Place place;
    Result refusal;
    if (!findPlace(path, expected, place, refusal))
        return refusal;
    const int dirfd = place.folderFd.get();
    const QByteArray target = place.folder + '/' + place.name;
    const bool exists = place.standing.has_value();
    // A link is written over only when the save expects to replace the link itself.
    const bool replacesLink = exists && S_ISLNK(place.standing->st_mode);
    const bool replacesFile = exists && !replacesLink;
    // Renaming over a file needs only the folder's permission; a file its owner made
    // read-only must stay as it is, as an in-place write would.
    if (replacesFile && ::faccessat(dirfd, place.name.constData(), W_OK, 0) != 0)
        return Result::failure(errno, QStringLiteral("file is not writable"));

    removeStaleTemporaries(QFile::decodeName(target));
    QByteArray temp;
    Descriptor file(createLockedTemporaryAt(dirfd, place.name, temp));
    if (!file.isOpen())
        return Result::failure(errno, QStringLiteral("create temporary file"));

    auto fail = [&](const QString &step) {
        const int error = errno;
        file.reset();
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::failure(error, step);
    };

    if (!writeAll(file.get(), data))
        return fail(QStringLiteral("write"));
    if (replacesFile) {
        const struct stat &original = *place.standing;
        // Group and owner first: changing them may clear set-id bits that fchmod restores.
        if (::fchown(file.get(), original.st_uid, original.st_gid) != 0)
            (void)::fchown(file.get(), uid_t(-1), original.st_gid);
        if (::fchmod(file.get(), original.st_mode & 07777) != 0)
            return fail(QStringLiteral("set permissions"));
        const bool copied = place.original.isOpen() ? copyUserAttributesFrom(place.original.get(), file.get())
                                                    : copyUserAttributes(target, file.get());
        if (!copied)
            return fail(QStringLiteral("copy attributes"));
    } else if (access == NewFileAccess::usual) {
        // The temporary file is made 0600; a new document gets the usual mode under the umask.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(file.get(), 0666 & ~mask) != 0)
            return fail(QStringLiteral("set permissions"));
    }
    if (::fsync(file.get()) != 0)
        return fail(QStringLiteral("flush"));
    // The file must hold every byte before it may take the original's place.
    struct stat written {};
    if (::fstat(file.get(), &written) != 0)
        return fail(QStringLiteral("check size"));
    if (written.st_size != off_t(data.size())) {
        errno = EIO;
        return fail(QStringLiteral("check size"));
    }
    // A second descriptor keeps the lock (it belongs to the open file, not to one
    // descriptor) through the rename, so a cleaner never takes a live save's file;
    // closing the first still reports a deferred write error before the rename.
    const Descriptor lockHolder(::dup(file.get()));
    if (::close(file.release()) != 0) {
        const int error = errno;
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::failure(error, QStringLiteral("close"));
    }
    if (const std::function<void(const QString &)> hook = beforeReplacing())
        hook(QFile::decodeName(target));

    if (!expected) {
        if (::renameat(dirfd, temp.constData(), dirfd, place.name.constData()) != 0) {
            const int error = errno;
            ::unlinkat(dirfd, temp.constData(), 0);
            return Result::failure(error, QStringLiteral("replace"));
        }
        ::fsync(dirfd);
        return {};
    }

    if (!exists) {
        // Nothing stood there: the new file takes the name only while nothing does.
        int made = ::renameat2(dirfd, temp.constData(), dirfd, place.name.constData(), RENAME_NOREPLACE);
        if (made != 0 && isUnsupported(errno)) {
            made = ::linkat(dirfd, temp.constData(), dirfd, place.name.constData(), 0);
            if (made == 0)
                ::unlinkat(dirfd, temp.constData(), 0);
        }
        if (made != 0) {
            const int error = errno;
            ::unlinkat(dirfd, temp.constData(), 0);
            return error == EEXIST ? Result::changed() : Result::failure(error, QStringLiteral("replace"));
        }
        ::fsync(dirfd);
        return {};
    }

    // The file checked, held open, is looked at once more right before the swap: any change
    // to it since moves its change time.
    struct stat lastLook {};
    if (place.original.isOpen() && (::fstat(place.original.get(), &lastLook) != 0 || stampOf(lastLook) != expected->stamp)) {
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::changed();
    }
    // The new file and what stands in its place swap places in one step; what was swapped out
    // is then looked at: when another program wrote it (or put something else in its place)
    // after the check, the two swap back, and nothing is written over it unseen.
    if (::renameat2(dirfd, temp.constData(), dirfd, place.name.constData(), RENAME_EXCHANGE) == 0) {
        if (!swappedOutAsExpected(place, temp, *expected)) {
            const bool back = ::renameat2(dirfd, temp.constData(), dirfd, place.name.constData(), RENAME_EXCHANGE) == 0;
            if (back)
                ::unlinkat(dirfd, temp.constData(), 0);
            ::fsync(dirfd);
            return Result::changed();
        }
        ::unlinkat(dirfd, temp.constData(), 0);
        ::fsync(dirfd);
        return {};
    }
    if (!isUnsupported(errno)) {
        const int error = errno;
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::failure(error, QStringLiteral("replace"));
    }
    // A file system that cannot swap two names: the file is checked again right before the
    // rename, and the original, held open, once more after it. A write that came in between
    // is put back as it was read, and the save is told that nothing was written.
    struct stat now {};
    if (::fstatat(dirfd, place.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != place.standing->st_ino
        || now.st_dev != place.standing->st_dev || stampOf(now) != stampOf(*place.standing)) {
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::changed();
    }
    if (::renameat(dirfd, temp.constData(), dirfd, place.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(dirfd, temp.constData(), 0);
        return Result::failure(error, QStringLiteral("replace"));
    }
    ::fsync(dirfd);
    struct stat after {};
    if (place.original.isOpen() && ::fstat(place.original.get(), &after) == 0 && stampOf(after) != stampOf(*place.standing)) {
        QByteArray theirs;
        char buffer[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(place.original.get(), buffer, sizeof buffer, at);
            if (got <= 0)
                break;
            theirs.append(buffer, got);
            at += got;
        }
        Expected ours{Expected::Kind::file, FileStamp{}, {}};
        struct stat mine {};
        if (::fstatat(dirfd, place.name.constData(), &mine, AT_SYMLINK_NOFOLLOW) == 0)
            ours.stamp = stampOf(mine);
        replace(target, theirs, access, &ours);
        return Result::changed();
    }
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
    BeforeReplacing &installed = beforeReplacingHook();
    const QMutexLocker locked(&installed.mutex);
    installed.hook = std::move(hook);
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
