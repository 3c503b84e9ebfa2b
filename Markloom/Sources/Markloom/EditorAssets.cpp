#include "Markloom/EditorAssets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Markloom {
namespace {

QString findFolder()
{
    const QString bundleAssets = QStringLiteral("Markloom_Markloom.bundle/EditorAssets");
    QStringList candidates;
    const QString overridden = qEnvironmentVariable("MARKLOOM_EDITOR_ASSETS");
    if (!overridden.isEmpty())
        candidates << overridden;
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + QLatin1Char('/') + bundleAssets
                   << appDir + QStringLiteral("/../share/tessaryn/") + bundleAssets;
    }
    candidates << QStringLiteral(MARKLOOM_BUNDLE_DIR "/EditorAssets");
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate + QStringLiteral("/index.html")).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

} // namespace

QString EditorAssets::folder()
{
    static const QString folder = findFolder();
    return folder;
}

QString EditorAssets::stylesheet()
{
    QFile file(folder() + QStringLiteral("/editor.css"));
    if (folder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace Markloom
