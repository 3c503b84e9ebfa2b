/*
 * Writes a dragged row as a file URL plus this process's id under a private format, and checks
 * that format again on the receiving side. The URL serves other applications; the id lets a drop
 * recognise rows from this process.
 */
#include "ZorvelWorkspaceViews/Plugins/FileDragSource.h"

#include "Platform/AppIdentity.h"

#include <QCoreApplication>

namespace Zorvel {

const QString FileDragSource::processMimeType =
    QStringLiteral("application/x-%1.file-drag").arg(QLatin1String(Platform::appIdentifier));

namespace {

QByteArray processText()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

PasteboardWriter FileDragSource::pasteboardWriter(const FileRow &row)
{
    if (!m_fileTree)
        return nullptr;
    // A row whose entry has no path any more yields a null writer.
    const std::optional<QString> path = m_fileTree->path(row.id.entryID);
    if (!path)
        return nullptr;
    auto item = std::make_shared<PasteboardItem>();
    item->urls.append(QUrl::fromLocalFile(*path));
    item->formats[processMimeType] = processText();
    return item;
}

bool FileDragSource::isFromThisProcess(const QMimeData *data)
{
    if (!data || !data->hasFormat(processMimeType))
        return false;
    // A drag of several rows carries one line per row.
    const QList<QByteArray> lines = data->data(processMimeType).split('\n');
    const QByteArray self = processText();
    // Every line must match: in process 812, two lines of 812 pass, but 812 and 813 fail. Empty
    // data splits into one empty line and fails as well.
    return std::all_of(lines.cbegin(), lines.cend(), [&](const QByteArray &line) { return line == self; });
}

} // namespace Zorvel
