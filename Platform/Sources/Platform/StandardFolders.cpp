#include "Platform/StandardFolders.h"

#include "Platform/AppIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace Platform {
namespace {

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The base-directory rules say relative values are invalid and must be ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

// Makes the folder (with its parents) when missing and closes it to everyone but its
// owner; true when it is a folder of this user in which files can be made.
bool makePrivateFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString StandardFolders::dataHome() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString StandardFolders::stateHome() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString StandardFolders::configHome() { return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString StandardFolders::cacheHome() { return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString StandardFolders::privateTempFolder()
{
    // The session's runtime folder is used only as the session made it: a folder that
    // is missing or cannot be written is not made or changed here, and the folder in
    // the cache stands in for it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString folder = QDir::cleanPath(runtime) + QLatin1Char('/') + QLatin1String(appName);
        if (makePrivateFolder(folder))
            return folder;
    }
    const QString fallback = cacheHome() + QLatin1Char('/') + QLatin1String(appName) + QStringLiteral("/tmp");
    makePrivateFolder(fallback); // when even this fails, its users meet the failure and say so
    return fallback;
}

} // namespace Platform
