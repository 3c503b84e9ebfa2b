/*
 * Takes a snapshot of what stands at a path without following a link, and turns a link's raw text
 * into a path to show.
 */
#include "Platform/PathState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

PathState PathState::of(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    PathState state;
    struct stat info {};
    // Any failure of lstat, such as a folder that may not be searched, reads as nothing there.
    if (::lstat(encoded.constData(), &info) != 0)
        return state;
    if (S_ISREG(info.st_mode)) {
        state.kind = Kind::file;
    } else if (S_ISLNK(info.st_mode)) {
        state.kind = Kind::link;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(encoded.constData(), text, sizeof text);
        // readlink cuts long text silently, so a full buffer is not trusted and the text stays
        // empty.
        if (length > 0 && size_t(length) < sizeof text)
            state.link = QByteArray(text, length);
    } else {
        state.kind = Kind::other;
        state.otherKind = info.st_mode & S_IFMT;
    }
    return state;
}

QString PathState::linkTargetForUser(const QString &path, const QByteArray &link)
{
    const QString text = QFile::decodeName(link);
    if (QDir::isAbsolutePath(text))
        return QDir::cleanPath(text);
    // For /x/y/a linking to ../b this gives /x/b.
    return QDir::cleanPath(QFileInfo(path).absolutePath() + QLatin1Char('/') + text);
}

} // namespace Platform
