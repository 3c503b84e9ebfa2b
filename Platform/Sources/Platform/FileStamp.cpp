/*
 * Turns one stat call into a stamp, following a symbolic link to its target and folding each time
 * into nanoseconds: 2 s and 5 ns become 2,000,000,005.
 */
#include "Platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace Platform {

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

} // namespace Platform
