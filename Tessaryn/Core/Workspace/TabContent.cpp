/*
 * Sorts a tab's address into what to show: the empty-tab address first, then anything the editor
 * can edit, and last a viewer picked by the file's suffix, with preview for the rest.
 */
#include "Core/Workspace/TabContent.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Models/TabAddress.h"

#include <QFileInfo>

namespace Tessaryn {

namespace {

TabContentKind viewerKind(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    // Settled before any suffix is read: a folder named “a.pdf” is a preview, not a PDF.
    if (!url.isLocalFile() || info.isDir())
        return TabContentKind::preview;
    const QString extension = info.suffix().toLower();
    if (DocumentFileTypes::pdf().contains(extension))
        return TabContentKind::pdf;
    if (DocumentFileTypes::images().contains(extension))
        return TabContentKind::image;
    if (DocumentFileTypes::isAudiovisual(info.fileName()))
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
