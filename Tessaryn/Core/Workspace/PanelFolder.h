#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn::PanelFolder {

// The folder a file panel (open, save, export) starts in: the folder of the note it is
// about, else the first root of the window's active workspace, else the home folder;
// never the folder the application happened to be launched from.
QString start(const std::optional<QUrl> &note, const QList<QUrl> &workspaceRoots);

} // namespace Tessaryn::PanelFolder
