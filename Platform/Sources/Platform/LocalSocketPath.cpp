/*
 * Looks at what stands at the path and unlinks it only if it is a socket; each refusal passes its
 * reason on when the caller gave a place for it.
 */
#include "Platform/LocalSocketPath.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::LocalSocketPath {

bool clearForListening(const QString &path, QString *refusal)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // lstat: a link is judged as itself, never by what it points at.
    if (::lstat(native.constData(), &status) != 0) {
        // Nothing there means the path is already free.
        if (errno == ENOENT)
            return true;
        if (refusal)
            *refusal = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISSOCK(status.st_mode)) {
        if (refusal)
            *refusal = QStringLiteral("something other than a socket is there");
        return false;
    }
    // ENOENT here means the socket vanished after the check, which leaves the path free as well.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        if (refusal)
            *refusal = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace Platform::LocalSocketPath
