#include "Core/Editor/Navigation/ExternalOpener.h"

#include "Platform/DefaultApplications.h"
#include "Platform/FileManager.h"
#include "Platform/FileURLs.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace Tessaryn {

namespace {

// Schemes whose "opening" runs script or shows inline data rather than a resource.
bool isScriptScheme(const QString &scheme)
{
    static const QStringList schemes{QStringLiteral("javascript"), QStringLiteral("vbscript"), QStringLiteral("data"),
                                     QStringLiteral("blob"),       QStringLiteral("about"),    QStringLiteral("view-source")};
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

// A file whose default handler would run it: an executable regular file, a
// launcher, or a program, library or script by its content type.
bool runsWhenOpened(const QFileInfo &info)
{
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return true;
    static const char *const runnable[] = {
        "application/x-executable", "application/x-sharedlib",       "application/x-desktop",
        "application/vnd.appimage", "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi",        "application/x-java-archive",    "application/x-shellscript",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char *name : runnable) {
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

ExternalOpener::Decision ExternalOpener::decide(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty() || isScriptScheme(url.scheme()))
        return Decision::ignore;
    if (!url.isLocalFile())
        return Decision::open;
    // "file://localhost/…" names the same local file as "file:///…" and gets the same
    // check; a file URL naming another machine is not handed on.
    const std::optional<QString> path = Platform::FileURLs::localPath(url);
    if (!path)
        return Decision::ignore;
    const QFileInfo info(*path);
    if (!runsWhenOpened(info))
        return Decision::open;
    return info.exists() ? Decision::reveal : Decision::ignore;
}

void ExternalOpener::open(const QUrl &url)
{
    switch (decide(url)) {
    case Decision::open:
        Platform::DefaultApplications::open(url.isLocalFile() ? url.adjusted(QUrl::RemoveAuthority) : url);
        break;
    case Decision::reveal:
        Platform::FileManager::revealItems({QUrl::fromLocalFile(*Platform::FileURLs::localPath(url))});
        break;
    case Decision::ignore:
        break;
    }
}

} // namespace Tessaryn
