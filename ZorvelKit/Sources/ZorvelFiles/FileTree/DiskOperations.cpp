#include "ZorvelFiles/FileTree/DiskOperations.h"

#include "Platform/RegularFile.h"
#include "ZorvelFiles/PathUtils.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace Zorvel::DiskOperations {

Result Result::refused(int error)
{
    Result result;
    result.m_refused = true;
    result.m_error = error ? error : EIO;
    return result;
}

Result Result::refused(const QString &reason)
{
    Result result;
    result.m_refused = true;
    result.m_reason = reason;
    return result;
}

QString Result::reason() const
{
    return m_reason.isEmpty() && m_error ? QString::fromLocal8Bit(std::strerror(m_error)) : m_reason;
}

namespace {

// The refusal of the system call that just failed.
Result lastError()
{
    return Result::refused(errno);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool linkStatus(const QString &path, struct stat &info)
{
    return ::lstat(encoded(path).constData(), &info) == 0;
}

Result copyFile(const QString &from, const QString &to)
{
    // Read only as the regular file it was seen to be: something else put in its place
    // meanwhile is not read.
    const QString error = Platform::RegularFile::copy(Platform::RegularFile::open(from), to);
    return error.isEmpty() ? Result() : Result::refused(error);
}

Result copyLink(const QString &from, const QString &to)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(encoded(from).constData(), buffer.data(), buffer.size());
    if (length < 0)
        return lastError();
    if (length >= buffer.size())
        return Result::refused(ENAMETOOLONG);
    buffer.truncate(length);
    return ::symlink(buffer.constData(), encoded(to).constData()) == 0 ? Result() : lastError();
}

Result copyTree(const QString &from, const QString &to)
{
    struct stat info;
    if (!linkStatus(from, info))
        return lastError();
    if (S_ISLNK(info.st_mode))
        return copyLink(from, to);
    // Pipes, sockets and devices are not copied: opening a pipe would block.
    if (S_ISREG(info.st_mode))
        return copyFile(from, to);
    if (!S_ISDIR(info.st_mode))
        return Result::refused(ENOTSUP);
    if (::mkdir(encoded(to).constData(), info.st_mode & 07777) != 0)
        return lastError();
    const QStringList names = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (const Result copied = copyTree(PathUtils::joinedPath(from, name), PathUtils::joinedPath(to, name)); !copied)
            return copied;
    }
    return {};
}

} // namespace

bool isFolder(const QString &path)
{
    struct stat info;
    return linkStatus(path, info) && S_ISDIR(info.st_mode);
}

bool exists(const QString &path)
{
    struct stat info;
    return linkStatus(path, info);
}

Result moveItem(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EXDEV)
        return lastError();
    const bool folder = isFolder(from);
    if (const Result copied = copyItem(from, to); !copied)
        return copied;
    const Result removed = removeItem(from);
    if (removed)
        return {};
    // A file that could not be unlinked is still whole: drop the copy. A folder
    // may be half removed, so its complete copy stays: nothing is lost.
    if (!folder)
        removeItem(to);
    return removed;
}

Result copyItem(const QString &from, const QString &to)
{
    if (exists(to))
        return Result::refused(EEXIST);
    const Result copied = copyTree(from, to);
    // Only remove what this call made: `to` did not exist before.
    if (!copied && exists(to))
        removeItem(to);
    return copied;
}

Result removeItem(const QString &path)
{
    struct stat info;
    if (!linkStatus(path, info))
        return lastError();
    if (S_ISDIR(info.st_mode)) {
        // Qt's removal gives no reason: the last call that failed left it in errno.
        errno = 0;
        return QDir(path).removeRecursively() ? Result() : lastError();
    }
    return ::unlink(encoded(path).constData()) == 0 ? Result() : lastError();
}

Result createFileExclusively(const QString &path)
{
    const int descriptor = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return lastError();
    ::close(descriptor);
    return {};
}

Result createFolderExclusively(const QString &path)
{
    return ::mkdir(encoded(path).constData(), 0777) == 0 ? Result() : lastError();
}

Result moveToTrash(const QString &path)
{
    QFile item(path);
    return item.moveToTrash() ? Result() : Result::refused(item.errorString());
}

} // namespace Zorvel::DiskOperations
