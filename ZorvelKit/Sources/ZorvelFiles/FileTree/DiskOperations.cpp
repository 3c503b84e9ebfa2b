#include "ZorvelFiles/FileTree/DiskOperations.h"

#include "Platform/RegularFile.h"
#include "ZorvelFiles/PathUtils.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace Zorvel::DiskOperations {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool linkStatus(const QString &path, struct stat &info)
{
    return ::lstat(encoded(path).constData(), &info) == 0;
}

bool copyFile(const QString &from, const QString &to)
{
    // Read only as the regular file it was seen to be: something else put in its place
    // meanwhile is not read.
    return Platform::RegularFile::copy(Platform::RegularFile::open(from), to).isEmpty();
}

bool copyLink(const QString &from, const QString &to)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(encoded(from).constData(), buffer.data(), buffer.size());
    if (length < 0 || length >= buffer.size())
        return false;
    buffer.truncate(length);
    return ::symlink(buffer.constData(), encoded(to).constData()) == 0;
}

bool copyTree(const QString &from, const QString &to)
{
    struct stat info;
    if (!linkStatus(from, info))
        return false;
    if (S_ISLNK(info.st_mode))
        return copyLink(from, to);
    // Pipes, sockets and devices are not copied: opening a pipe would block.
    if (S_ISREG(info.st_mode))
        return copyFile(from, to);
    if (!S_ISDIR(info.st_mode))
        return false;
    if (::mkdir(encoded(to).constData(), info.st_mode & 07777) != 0)
        return false;
    const QStringList names = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!copyTree(PathUtils::joinedPath(from, name), PathUtils::joinedPath(to, name)))
            return false;
    }
    return true;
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

bool moveItem(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const bool folder = isFolder(from);
    if (!copyItem(from, to))
        return false;
    if (removeItem(from))
        return true;
    // A file that could not be unlinked is still whole: drop the copy. A folder
    // may be half removed, so its complete copy stays: nothing is lost.
    if (!folder)
        removeItem(to);
    return false;
}

bool copyItem(const QString &from, const QString &to)
{
    if (exists(to))
        return false;
    if (copyTree(from, to))
        return true;
    // Only remove what this call made: `to` did not exist before.
    if (exists(to))
        removeItem(to);
    return false;
}

bool removeItem(const QString &path)
{
    struct stat info;
    if (!linkStatus(path, info))
        return false;
    if (S_ISDIR(info.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(encoded(path).constData()) == 0;
}

bool createFileExclusively(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool createFolderExclusively(const QString &path)
{
    return ::mkdir(encoded(path).constData(), 0777) == 0;
}

bool moveToTrash(const QString &path)
{
    return QFile::moveToTrash(path);
}

} // namespace Zorvel::DiskOperations
