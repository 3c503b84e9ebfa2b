/*
 * Answers the page's requests on the app scheme with files from one folder. A request is resolved
 * to a canonical path, opened and handed to the web engine as an open device, which is read after
 * requestStarted returns. The in-flight count therefore falls only when the device closes, and
 * that is also when fileSent goes out.
 */
#include "Markloom/EditorAssetSchemeHandler.h"

#include "Platform/LaunchTrace.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWebEngineUrlRequestJob>

namespace Markloom {

// The canonical path of a missing folder is empty, and resolve then refuses every request.
EditorAssetSchemeHandler::EditorAssetSchemeHandler(const QString &rootFolder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_root(QFileInfo(rootFolder).canonicalFilePath())
{
}

std::optional<QString> EditorAssetSchemeHandler::resolve(const QString &rootFolder, const QUrl &url)
{
    if (url.scheme() != QLatin1String(scheme) || url.host() != QLatin1String(host))
        return std::nullopt;
    const QString root = QFileInfo(rootFolder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;

    // Decode first, then judge every segment: "%2e%2e" and "%2f" must not slip past.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.contains(QChar(0)) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    QStringList segments;
    // Empty parts are dropped, so "/a//b.js" gives "a" and "b.js". An encoded slash is already
    // decoded here and splits like a plain one.
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return std::nullopt;
        segments.append(segment);
    }
    if (segments.isEmpty())
        return std::nullopt;

    // Links inside the folder must not lead out of it either.
    const QFileInfo file(root + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString canonical = file.canonicalFilePath();
    // The canonical path is empty for a file that does not exist. The slash after root matters:
    // with root "/x/assets", a bare prefix test would also accept "/x/assets-old/a.js".
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) || !QFileInfo(canonical).isFile())
        return std::nullopt;
    return canonical;
}

QByteArray EditorAssetSchemeHandler::mimeType(const QString &filePath)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html"},
        {QStringLiteral("css"), "text/css"},
        {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("mjs"), "text/javascript"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("map"), "application/json"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
    };
    // Only the part after the last dot counts, in any case: "editor.js.map" is served as JSON.
    return types.value(QFileInfo(filePath).suffix().toLower(), "application/octet-stream");
}

void EditorAssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const std::optional<QString> path = resolve(m_root, job->requestUrl());
    if (Platform::LaunchTrace::enabled())
        Platform::LaunchTrace::mark(("served." + job->requestUrl().fileName().toUtf8()).constData());
    if (!path) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(*path, job); // the job owns the device it replies with
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // Counted only once the file is open, so failed requests leave the count alone.
    ++m_filesInFlight;
    // Connected before the reply so that no close is missed. The path is captured without its
    // leading slash, "/editor.js" becoming "editor.js", the form EditorAssets::scriptPath uses.
    // The count drops before the signal, so a listener reading filesInFlight no longer sees this
    // file.
    connect(file, &QIODevice::aboutToClose, this, [this, sent = job->requestUrl().path().mid(1)] {
        --m_filesInFlight;
        emit fileSent(sent);
    });
    job->reply(mimeType(*path), file);
}

} // namespace Markloom
