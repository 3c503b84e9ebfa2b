/*
 * Turns a drag's mime data into local file URLs and lets the canHandle() and handle() overrides
 * decide what becomes of them.
 */
#include "Markloom/WebViewProviders.h"

#include <QMimeData>

namespace Markloom {

QList<QUrl> DropProvider::extractFileURLs(const QMimeData *data)
{
    QList<QUrl> fileURLs;
    if (!data || !data->hasUrls())
        return fileURLs;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            fileURLs.append(url);
    }
    return fileURLs;
}

std::optional<Qt::DropAction> DropProvider::draggingOperation(const QMimeData *data)
{
    // Null data or a drag without local files gives an empty list, which still goes to
    // canHandle().
    if (canHandle(extractFileURLs(data)))
        return Qt::CopyAction;
    return std::nullopt;
}

bool DropProvider::performDrop(const QMimeData *data)
{
    const QList<QUrl> fileURLs = extractFileURLs(data);
    const bool accepted = canHandle(fileURLs);
    if (accepted)
        handle(fileURLs);
    return accepted;
}

} // namespace Markloom
