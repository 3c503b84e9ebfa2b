#include "Platform/StandardFolders.h"

#include "Platform/AppIdentity.h"

#include <QDir>
#include <QFile>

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

} // namespace

QString StandardFolders::dataHome() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString StandardFolders::stateHome() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString StandardFolders::configHome() { return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString StandardFolders::cacheHome() { return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString StandardFolders::privateTempFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        ? runtime + QLatin1Char('/') + QLatin1String(appName)
        : cacheHome() + QLatin1Char('/') + QLatin1String(appName) + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace Platform
