/*
 * Picks a file panel's starting folder by trying the note, the workspace roots and the home folder
 * in turn. URLs that are not local are passed over, so a second root can win over a remote first
 * one.
 */
#include "Core/Workspace/PanelFolder.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaryn::PanelFolder {

QString start(const std::optional<QUrl> &note, const QList<QUrl> &workspaceRoots)
{
    if (note && note->isLocalFile())
        return QFileInfo(note->toLocalFile()).absolutePath();
    for (const QUrl &root : workspaceRoots) {
        if (root.isLocalFile())
            return root.toLocalFile();
    }
    return QDir::homePath();
}

} // namespace Tessaryn::PanelFolder
