#include "Core/Workspace/TabContent.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Models/TabAddress.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace Tessaryn {

namespace {

// Movies and sound files alike, by the type the extension names.
bool isAudiovisual(const QString &fileName)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QStringList names = QStringList{type.name()} + type.allAncestors();
    return std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
        return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"));
    });
}

TabContentKind viewerKind(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (!url.isLocalFile() || info.isDir())
        return TabContentKind::preview;
    const QString extension = info.suffix().toLower();
    if (DocumentFileTypes::pdf().contains(extension))
        return TabContentKind::pdf;
    if (DocumentFileTypes::images().contains(extension))
        return TabContentKind::image;
    if (isAudiovisual(info.fileName()))
        return TabContentKind::movie;
    return TabContentKind::preview;
}

} // namespace

TabContent tabContentFor(const QUrl &address)
{
    if (address == emptyTabURL())
        return {TabContentKind::startPage, address};
    if (DocumentFileTypes::isEditable(address))
        return {TabContentKind::editor, address};
    const QUrl file = withoutFragment(address);
    return {viewerKind(file), file};
}

} // namespace Tessaryn
