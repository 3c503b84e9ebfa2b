#include "Platform/FolderCreation.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Platform {

namespace {

bool isFolder(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

FolderCreation failure(int errorNumber)
{
    return {errorNumber, QString::fromLocal8Bit(std::strerror(errorNumber))};
}

} // namespace

FolderCreation FolderCreation::create(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Each folder from the top down, so that the error is the one of the first
    // folder that could not be made.
    for (qsizetype slash = clean.indexOf(u'/', 1); ; slash = clean.indexOf(u'/', slash + 1)) {
        const QByteArray folder = QFile::encodeName(slash < 0 ? clean : clean.left(slash));
        if (!isFolder(folder) && ::mkdir(folder.constData(), 0777) != 0) {
            const int error = errno;
            // Another process may have made it meanwhile.
            if (error != EEXIST || !isFolder(folder))
                return failure(error);
        }
        if (slash < 0)
            return {};
    }
}

} // namespace Platform
