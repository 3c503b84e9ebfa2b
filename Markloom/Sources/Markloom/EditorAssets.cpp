/*
 * Finds the editor page's files on disk and reads its stylesheet. The bundle and assets folders
 * are each looked up on first use and kept for the life of the process, so later changes to the
 * environment variable or the disk go unnoticed.
 */
#include "Markloom/EditorAssets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Markloom {
namespace {

QStringList bundleCandidates()
{
    const QString bundleName = QStringLiteral("Markloom_Markloom.bundle");
    QStringList candidates;
    // The executable's folder is known only once the application object exists; before that, the
    // build directory is the sole candidate.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + QLatin1Char('/') + bundleName << appDir + QStringLiteral("/../share/tessaryn/") + bundleName;
    }
    candidates << QStringLiteral(MARKLOOM_BUNDLE_DIR);
    return candidates;
}

QString findAssets()
{
    const QString overridden = qEnvironmentVariable("MARKLOOM_EDITOR_ASSETS");
    // The bundle is looked up only without an override, so with one set a missing bundle does not
    // stop the process here.
    const QString candidate = overridden.isEmpty() ? EditorAssets::bundleFolder() + QStringLiteral("/EditorAssets") : overridden;
    if (!QFileInfo(candidate + QStringLiteral("/index.html")).isFile())
        return {};
    return QFileInfo(candidate).canonicalFilePath();
}

} // namespace

std::optional<QString> EditorAssets::locateBundle(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return std::nullopt;
}

QString EditorAssets::bundleFolder()
{
    static const QString bundle = [] {
        const std::optional<QString> found = locateBundle(bundleCandidates());
        if (!found)
            qFatal("unable to find bundle named Markloom_Markloom");
        return *found;
    }();
    return bundle;
}

QString EditorAssets::folder()
{
    static const QString folder = findAssets();
    return folder;
}

QString EditorAssets::stylesheet()
{
    QFile file(folder() + QStringLiteral("/editor.css"));
    // With an empty folder the path above would be "/editor.css" at the file system root, so
    // emptiness is tested before opening.
    if (folder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace Markloom
